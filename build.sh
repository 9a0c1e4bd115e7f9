#!/usr/bin/env bash
# Installs every dependency (Debian 12) and builds Tollomar.vst3 and Tollomar.clap.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/install-dependencies.sh

export CCACHE_BASEDIR="$root" CCACHE_SLOPPINESS=time_macros CCACHE_NOHASHDIR=1
build_dir="${TOLLOMAR_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --target Tollomar_VST3 $(cmake --build "$build_dir" --target help | grep -q Tollomar_CLAP && echo Tollomar_CLAP)

vst3="$build_dir/Tollomar_artefacts/RelWithDebInfo/VST3/Tollomar.vst3"
clap="$build_dir/Tollomar.clap"
echo
echo "Built:"
echo "  VST3: $vst3"
[ -e "$clap" ] && echo "  CLAP: $clap"
echo
echo "Install for the current user:"
echo "  mkdir -p ~/.vst3 && cp -r \"$vst3\" ~/.vst3/"
[ -e "$clap" ] && echo "  mkdir -p ~/.clap && cp \"$clap\" ~/.clap/"
exit 0
