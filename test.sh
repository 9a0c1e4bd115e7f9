#!/usr/bin/env bash
# Installs every dependency (Debian 12), builds everything and runs every test: the normal build,
# then the engine's tests in a build without the side-by-side lanes, then the plug-in's tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then under ThreadSanitizer, then a bounded
# run of each fuzzer. Each build has its own folder.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/install-dependencies.sh

export CCACHE_BASEDIR="$root" CCACHE_SLOPPINESS=time_macros CCACHE_NOHASHDIR=1
build_dir="${TOLLOMAR_BUILD_DIR:-$root/build}"
scalar_dir="${TOLLOMAR_SCALAR_BUILD_DIR:-$root/build-scalar}"
asan_dir="${TOLLOMAR_ASAN_BUILD_DIR:-$root/build-asan}"
tsan_dir="${TOLLOMAR_TSAN_BUILD_DIR:-$root/build-tsan}"
fuzz_dir="${TOLLOMAR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="$(nproc)"

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir"

# Editor and CLAP GUI tests need an X server; xvfb-run -a picks a free display.
(cd "$build_dir" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3)

# Third-party plug-in validators (pluginval, Steinberg's vst3-validator, clap-validator) on the
# built plug-ins, when this machine has them: in $TOLLOMAR_VALIDATORS_DIR or on PATH. Each one not
# found is reported as skipped, and the run goes on.
scripts/run-validators.sh "$build_dir"

# The engine without the side-by-side lanes: every voice and filter runs one channel at a time. The
# engine's tests, the output identity test among them, hold it to the same output as the lanes.
cmake -S "$root" -B "$scalar_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLLOMAR_SIDE_BY_SIDE=OFF -DTOLLOMAR_BUILD_BENCH=OFF
cmake --build "$scalar_dir" --target tollomar_engine_tests
(cd "$scalar_dir" && ctest --output-on-failure -j "$jobs" --timeout 900 -L '^engine$')

# The plug-in's own tests (not the host tests, which load the normal build's bundles) with our code
# built with AddressSanitizer and UndefinedBehaviorSanitizer; JUCE's objects are the normal build's,
# and the sanitizer still owns every allocation and checks the memory calls JUCE makes.
sanitized_folders=(core engine widgets editor clap_wrapper)
cmake -S "$root" -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DTOLLOMAR_SANITIZE=address;undefined" -DTOLLOMAR_BUILD_BENCH=OFF
cmake --build "$asan_dir" --target $(printf 'tollomar_%s_tests ' "${sanitized_folders[@]}")
(cd "$asan_dir" \
    && ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1}" \
       UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
       xvfb-run -a -s "-screen 0 1920x1080x24" \
       ctest --output-on-failure -j "$jobs" --timeout 900 --repeat until-pass:3 -L "^($(IFS='|'; echo "${sanitized_folders[*]}"))\$")

# The same tests under ThreadSanitizer, JUCE included (it has to see JUCE's locks, fifos and threads
# to follow a hand-over through them). The live-session editor tests run the audio thread, the
# analysis thread and the editor's timers at once; the rest cover each hand-over on its own. The
# whole set takes about a minute and a half on 8 cores, so all of it runs. tests/tsan.supp holds
# the reports that are shown to be benign and lie wholly outside our code. A race may show in one
# run and not the next, so the reports go to files and any report fails the run even when a
# repeated test passed.
cmake -S "$root" -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLLOMAR_SANITIZE=thread -DTOLLOMAR_BUILD_BENCH=OFF
cmake --build "$tsan_dir" --target $(printf 'tollomar_%s_tests ' "${sanitized_folders[@]}")
tsan_reports="$tsan_dir/tsan-reports"
rm -rf "$tsan_reports" && mkdir -p "$tsan_reports"
tsan_status=0
(cd "$tsan_dir" \
    && TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp}:log_path=$tsan_reports/report" \
       xvfb-run -a -s "-screen 0 1920x1080x24" \
       ctest --output-on-failure -j "$jobs" --timeout 900 --repeat until-pass:3 -L "^($(IFS='|'; echo "${sanitized_folders[*]}"))\$") \
    || tsan_status=$?
if compgen -G "$tsan_reports/report.*" > /dev/null; then
    cat "$tsan_reports"/report.*
    echo "ThreadSanitizer reported the races above" >&2
    exit 1
fi
[ "$tsan_status" -eq 0 ] || exit "$tsan_status"

# Fuzzers (libFuzzer needs clang): a bounded run of each over the corpus in tests/fuzz/corpus.
cmake -S "$root" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTOLLOMAR_FUZZ=ON -DTOLLOMAR_BUILD_TESTS=OFF -DTOLLOMAR_BUILD_BENCH=OFF
cmake --build "$fuzz_dir" --target fuzzers
(cd "$fuzz_dir" && ctest --output-on-failure -L fuzz --timeout 900)
