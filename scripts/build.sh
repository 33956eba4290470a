#!/usr/bin/env bash
# Installs the dependencies, then configures and builds everything in build/.
# Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
WERROR=OFF
[ -n "${CI:-}" ] && WERROR=ON
cmake -S . -B "$BUILD_DIR" -G Ninja -DVELT_WERROR=$WERROR "$@"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
