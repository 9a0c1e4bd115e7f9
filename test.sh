#!/usr/bin/env bash
# Installs every dependency (Debian 12), builds everything and runs every test: the normal build,
# then the plug-in's tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# bounded run of each fuzzer. Each build has its own folder.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/install-dependencies.sh

export CCACHE_BASEDIR="$root" CCACHE_SLOPPINESS=time_macros CCACHE_NOHASHDIR=1
build_dir="${TOLLOMAR_BUILD_DIR:-$root/build}"
asan_dir="${TOLLOMAR_ASAN_BUILD_DIR:-$root/build-asan}"
fuzz_dir="${TOLLOMAR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="$(nproc)"

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir"

# Editor and CLAP GUI tests need an X server; xvfb-run -a picks a free display.
(cd "$build_dir" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3)

# The plug-in's own tests (not the host tests, which load the normal build's bundles) with every
# target, JUCE included, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitized_folders=(core engine widgets editor clap_wrapper)
cmake -S "$root" -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DTOLLOMAR_SANITIZE=address;undefined" -DTOLLOMAR_BUILD_BENCH=OFF
cmake --build "$asan_dir" --target $(printf 'tollomar_%s_tests ' "${sanitized_folders[@]}")
(cd "$asan_dir" \
    && ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1}" \
       UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
       xvfb-run -a -s "-screen 0 1920x1080x24" \
       ctest --output-on-failure -j "$jobs" --timeout 900 --repeat until-pass:3 -L "^($(IFS='|'; echo "${sanitized_folders[*]}"))\$")

# Fuzzers (libFuzzer needs clang): a bounded run of each over the corpus in tests/fuzz/corpus.
cmake -S "$root" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTOLLOMAR_FUZZ=ON -DTOLLOMAR_BUILD_TESTS=OFF -DTOLLOMAR_BUILD_BENCH=OFF
cmake --build "$fuzz_dir" --target fuzzers
(cd "$fuzz_dir" && ctest --output-on-failure -L fuzz --timeout 900)
