#!/usr/bin/env bash
# Runs the third-party plug-in validators that this machine has on the built plug-ins: pluginval
# at strictness 10 and Steinberg's validator with its extensive tests on Tollomar.vst3, and
# free-audio's clap-validator on Tollomar.clap. Each is looked for in $TOLLOMAR_VALIDATORS_DIR,
# then on PATH; one that is not found is skipped with a note, so a machine without them passes.
# Any failure (for clap-validator also any warning) fails the run once every validator has run.
# Logs go to <build folder>/validators/.
#
# Usage: scripts/run-validators.sh <build folder>
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 <build folder>}" && pwd)
log_dir="$build_dir/validators"
mkdir -p "$log_dir"
python=/usr/bin/python3 # Debian's, a dependency of fonttools

vst3=$(compgen -G "$build_dir/Tollomar_artefacts/*/VST3/Tollomar.vst3" | head -n 1 || true)
clap="$build_dir/Tollomar.clap"
if [ -z "$vst3" ] || [ ! -f "$clap" ]; then
    echo "validators: no built Tollomar.vst3 and Tollomar.clap in $build_dir" >&2
    exit 1
fi

if [ -n "${TOLLOMAR_VALIDATORS_DIR:-}" ] && [ ! -d "$TOLLOMAR_VALIDATORS_DIR" ]; then
    echo "validators: TOLLOMAR_VALIDATORS_DIR=$TOLLOMAR_VALIDATORS_DIR is no folder; looking on PATH only"
fi

find_validator() {
    if [ -n "${TOLLOMAR_VALIDATORS_DIR:-}" ] && [ -x "$TOLLOMAR_VALIDATORS_DIR/$1" ]; then
        echo "$TOLLOMAR_VALIDATORS_DIR/$1"
    else
        command -v "$1" || true
    fi
}

failed=()
skipped=()

# Runs a validator with its output in a log; prints the log's end when it fails.
run_logged() {
    local name=$1 log="$log_dir/$1.log"
    shift
    local start=$SECONDS
    echo "validators: running $name"
    if "$@" > "$log" 2>&1; then
        echo "validators: $name passed in $((SECONDS - start)) s (log: $log)"
    else
        tail -n 60 "$log"
        echo "validators: $name FAILED after $((SECONDS - start)) s (log: $log)" >&2
        failed+=("$name")
    fi
}

#-------------------------------------------------------------------------------------------------
pluginval=$(find_validator pluginval)
if [ -n "$pluginval" ]; then
    # Its editor tests need a display. The timeout is for silence between two lines of output,
    # which the slowest tests at this strictness near on a loaded machine at the default 30 s.
    run_logged pluginval xvfb-run -a -s "-screen 0 1920x1080x24" \
        "$pluginval" --strictness-level 10 --validate-in-process --timeout-ms 300000 --validate "$vst3"
else
    skipped+=(pluginval)
fi

vst3_validator=$(find_validator vst3-validator)
# Its summary line counts the failed tests; that count is what decides, whatever its exit code.
vst3_validate() {
    local output
    output=$("$vst3_validator" -e "$vst3" 2>&1) || { echo "$output"; return 1; }
    echo "$output"
    grep -Eq 'Result: *[0-9]+ tests passed, *0 tests failed' <<< "$output"
}
if [ -n "$vst3_validator" ]; then
    run_logged vst3-validator vst3_validate
else
    skipped+=(vst3-validator)
fi

#-------------------------------------------------------------------------------------------------
# clap-validator answers success, skipped, warning or a failure per test and exits 0 on warnings,
# so its JSON report is read here: any failure fails the run, and so does any warning (among them
# state-invalid-random, a load of random bytes that reported success), except those of the tests
# that only time the plug-in. Those compare short runs of wall-clock time and miss their mark now
# and then on a loaded machine; such a test is run again on its own, and fails the run only when it
# misses every time, so a real slowdown still shows and a busy machine does not make the run flaky.
timing_tests=(process-audio-denormals scan-time)
timing_reruns=5

clap_report() { # <json> <file for the timing tests to run again>: prints the findings, fails on any
    "$python" - "$1" "$2" "${timing_tests[@]}" <<'EOF'
import json, sys

report, retry_file, timing = sys.argv[1], sys.argv[2], set(sys.argv[3:])
with open(report) as f:
    results = json.load(f)["results"]

counts, bad, retry = {}, [], []
for result in results:
    test = next(iter(result["test"].values()))["test"]
    code = result["status"]["code"]
    details = result["status"].get("details") or ""
    counts[code] = counts.get(code, 0) + 1
    if code in ("success", "skipped"):
        continue
    if code in ("warning", "failed") and test in timing:
        retry.append(test)
        print(f"  {test}: {code} (a timing test; run again on its own): {details}")
    else:
        bad.append(test)
        print(f"  {test}: {code}: {details}")

print("  " + ", ".join(f"{n} {code}" for code, n in sorted(counts.items())))
with open(retry_file, "w") as f:
    f.writelines(test + "\n" for test in retry)
sys.exit(1 if bad or not results else 0)
EOF
}

clap_test_passed() { # <json> <test>: whether the report holds that test, passed, and no failure
    clap_report "$1" /dev/null > /dev/null && "$python" - "$1" "$2" <<'EOF'
import json, sys

report, test = sys.argv[1], sys.argv[2]
with open(report) as f:
    results = json.load(f)["results"]
codes = [r["status"]["code"] for r in results if next(iter(r["test"].values()))["test"] == test]
sys.exit(0 if codes == ["success"] else 1)
EOF
}

clap_validator=$(find_validator clap-validator)
if [ -n "$clap_validator" ]; then
    start=$SECONDS
    json="$log_dir/clap-validator.json"
    retry_file="$log_dir/clap-validator.retry"
    echo "validators: running clap-validator"
    clap_status=0
    "$clap_validator" validate --json "$clap" > "$json" 2> "$log_dir/clap-validator.log" || clap_status=$?
    clap_report "$json" "$retry_file" || clap_status=1

    while read -r test; do
        [ -n "$test" ] || continue
        passed_alone=0
        for attempt in $(seq "$timing_reruns"); do
            "$clap_validator" validate --json -t "^$test\$" "$clap" > "$json.$test" 2>> "$log_dir/clap-validator.log" || true
            if clap_test_passed "$json.$test" "$test"; then
                echo "  $test: passed on its own (run $attempt): its first result was timing noise"
                passed_alone=1
                break
            fi
        done
        if [ "$passed_alone" -eq 0 ]; then
            echo "  $test: did not pass in any of $timing_reruns runs on its own" >&2
            clap_status=1
        fi
    done < "$retry_file"

    if [ "$clap_status" -eq 0 ]; then
        echo "validators: clap-validator passed in $((SECONDS - start)) s (report: $json)"
    else
        echo "validators: clap-validator FAILED after $((SECONDS - start)) s (report: $json)" >&2
        failed+=(clap-validator)
    fi
else
    skipped+=(clap-validator)
fi

#-------------------------------------------------------------------------------------------------
for name in "${skipped[@]}"; do
    echo "validators: SKIPPED $name: not found in \$TOLLOMAR_VALIDATORS_DIR (${TOLLOMAR_VALIDATORS_DIR:-unset}) or on PATH"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "validators: failed: ${failed[*]}" >&2
    exit 1
fi
