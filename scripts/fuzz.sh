#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs each for the given number of seconds from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
bash scripts/install-deps.sh
FUZZ_DIR=${FUZZ_DIR:-build-fuzz}
# The fuzz configuration holds the model layers and the fuzz targets only;
# a crash's stack needs line tables only.
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DVELT_FUZZ=ON -DVELT_TESTS=OFF -DVELT_UNITY=ON \
  -DVELT_BENCH=OFF -DVELT_LINE_TABLES=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
shopt -s nullglob
targets=(fuzz/fuzz_*.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
names=()
for src in "${targets[@]}"; do
  names+=("$(basename "$src" .cpp)")
done
# Only the fuzz targets and the model layers they link.
cmake --build "$FUZZ_DIR" --target "${names[@]}" --parallel "$(nproc)"
for name in "${names[@]}"; do
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "fuzz: $name for ${SECONDS_EACH}s"
  "$FUZZ_DIR/fuzz/$name" -max_total_time="$SECONDS_EACH" -print_final_stats=1 "$work"
  rm -rf "$work"
done
