#!/bin/sh
# Records the editor's reference snapshots (editor_*.png beside this script) from the code as it
# is now. Run it only from a build whose painting is known to be right, after
#   cmake --build <build> --target tollomar_editor_tests
# Usage: tests/editor/snapshots/record.sh [build folder, default: build]
set -e
build=${1:-build}
TOLLOMAR_RECORD_SNAPSHOTS=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/tests/tollomar_editor_tests" --gtest_filter='Editor/EditorSnapshot.*'
