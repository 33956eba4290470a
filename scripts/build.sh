#!/usr/bin/env bash
# Installs the dependencies, then configures and builds everything in build/.
# Extra arguments go to CMake's configure step; VELT_BUILD_TARGETS (names
# separated by blanks) builds only those targets and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# CI: warnings fail the build, line tables are the only debug information
# (a backtrace needs no more; VELT_LINE_TABLES in CMakeLists.txt), and the
# libraries compile in unity batches, their headers parsed once per batch
# (VELT_UNITY): CI builds cold, while a developer's edit would recompile a
# whole batch and ccache could not share batches between checkouts.
WERROR=OFF
LINE_TABLES=OFF
UNITY=OFF
if [ -n "${CI:-}" ]; then
  WERROR=ON
  LINE_TABLES=ON
  UNITY=ON
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DVELT_WERROR=$WERROR -DVELT_LINE_TABLES=$LINE_TABLES \
  -DVELT_UNITY=$UNITY "$@"
TARGETS=()
[ -n "${VELT_BUILD_TARGETS:-}" ] && read -r -a TARGETS <<< "$VELT_BUILD_TARGETS"
if [ ${#TARGETS[@]} -gt 0 ]; then
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "${TARGETS[@]}"
else
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
fi
