#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Tavolune+.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${TAVOLUNE_BUILD_DIR:-build-release}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DTAVOLUNE_BUILD_TESTS=OFF -DTAVOLUNE_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --target TavolunePlus --parallel "$(nproc)"
exec "$build_dir/host/TavolunePlus" "$@"
