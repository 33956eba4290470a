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
  # The drawing library loops for ever on some documents (a page tree that
  # holds itself); in the workstation the worker's time budget ends them, so
  # here the inputs run in child processes whose hangs are passed over, and
  # only crashes and memory faults count.  Anywhere else a hang is a fault of
  # ours and stops the run within a minute.
  case $name in
    fuzz_pdf_render) limits=(-fork=1 -ignore_timeouts=1 -timeout=5) ;;
    *) limits=(-timeout=60) ;;
  esac
  "$ASAN_DIR/fuzz/$name" "${limits[@]}" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -close_fd_mask=3 "$work"
  rm -rf "$work"
done
