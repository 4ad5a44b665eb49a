#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy over every source file of the project; generated moc
# and resource files are left out. Any finding fails the run.
#   scripts/tidy.sh [BUILD_DIR [PATH_REGEX]]
# BUILD_DIR (default: build, the Debug folder of scripts/test.sh) must have been built once, so
# that compile_commands.json and the generated headers exist. PATH_REGEX narrows the files, e.g.
#   scripts/tidy.sh build 'src/app/widgets/'
# A full run costs about 26 minutes of CPU (some 4 minutes on 8 free cores, 13 on 2), so CI leaves
# it out; run it before sending a change.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
files=${2:-'(src|host|tools|tests|bench)/'}
if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "No $build_dir/compile_commands.json: configure and build first (cmake --preset debug)" >&2
    exit 2
fi
exec run-clang-tidy -p "$build_dir" -quiet -j "$(nproc)" "^$PWD/$files"
