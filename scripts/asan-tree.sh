#!/usr/bin/env bash
# Configures the sanitized tree (ASAN_DIR, build-asan/ by default) that
# scripts/test.sh runs the test programs from and scripts/fuzz.sh the fuzz
# targets: clang with AddressSanitizer, UBSan and LeakSanitizer, the model
# libraries instrumented for libFuzzer, so that they compile once for both.
# Unoptimised: at -O1 a unit takes a quarter to four fifths more compile
# time.  With CI set: warnings fail the build, the libraries
# compile in unity batches and line tables are the only debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
ASAN_DIR=${ASAN_DIR:-build-asan}
# A tree an earlier version configured with gcc starts again with clang
# (CMake keeps a configured compiler).
if [ -f "$ASAN_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$ASAN_DIR/CMakeCache.txt"; then
  rm -rf "$ASAN_DIR/CMakeCache.txt" "$ASAN_DIR/CMakeFiles"
fi
CI_BUILD=OFF
[ -n "${CI:-}" ] && CI_BUILD=ON
CC=clang CXX=clang++ cmake -S . -B "$ASAN_DIR" -G Ninja -DVELT_ASAN=ON -DVELT_FUZZ=ON -DVELT_BENCH=OFF \
  -DVELT_WERROR=$CI_BUILD -DVELT_UNITY=$CI_BUILD -DVELT_LINE_TABLES=$CI_BUILD -DCMAKE_BUILD_TYPE=Debug
