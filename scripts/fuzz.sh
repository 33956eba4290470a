#!/usr/bin/env bash
# Runs the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) each for the given number of seconds from its seed corpus.
# They live in the sanitized tree (scripts/asan-tree.sh) beside the test
# programs scripts/test.sh runs: after that run only what it did not build
# is built here.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
export ASAN_DIR=${FUZZ_DIR:-${ASAN_DIR:-build-asan}}
bash scripts/asan-tree.sh
# The leaks the libraries keep, as the test command leaves them.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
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
cmake --build "$ASAN_DIR" --target "${names[@]}" --parallel "$(nproc)"
for name in "${names[@]}"; do
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "fuzz: $name for ${SECONDS_EACH}s"
  # The code under test logs each refused input; its output is closed (a
  # crash's report still shows, libFuzzer gives the sanitizers its own copy).
  "$ASAN_DIR/fuzz/$name" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -close_fd_mask=3 "$work"
  rm -rf "$work"
done
