#!/usr/bin/env bash
# Installs every dependency (Debian 12), builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/install-dependencies.sh

export CCACHE_BASEDIR="$root" CCACHE_SLOPPINESS=time_macros CCACHE_NOHASHDIR=1
build_dir="${TOLLOMAR_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir"

# Editor and CLAP GUI tests need an X server; xvfb-run -a picks a free display.
cd "$build_dir"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:3
