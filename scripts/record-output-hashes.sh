#!/usr/bin/env bash
# Records the output hashes that tests/engine/OutputIdentityTest.cpp compares with, from the code
# as it stands: run it only where the output is meant to change (or to record the reference
# before a change that must keep every sample). Usage: scripts/record-output-hashes.sh [build-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
header=$root/tests/engine/reference/OutputHashes.h

cmake --build "$build" --target tollomar_engine_tests
TOLLOMAR_RECORD_OUTPUT_HASHES=$header "$build/tests/tollomar_engine_tests" --gtest_filter='OutputIdentity.*'
cmake --build "$build" --target tollomar_engine_tests
"$build/tests/tollomar_engine_tests" --gtest_filter='OutputIdentity.*'
