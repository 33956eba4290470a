#!/usr/bin/env bash
# Builds the record-model, session, record, grid-window, trading-dialog, main-window and security test programs (and the
# client and local trading server the end-to-end tests start) with AddressSanitizer and UBSan and runs
# them: groups, lists and linked columns destroyed in any order must leave no
# dangling pointer, and nothing of ours may leak.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
ASAN_DIR=${ASAN_DIR:-build-asan}
cmake -S . -B "$ASAN_DIR" -G Ninja -DVELT_ASAN=ON -DVELT_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build "$ASAN_DIR" --parallel "$(nproc)" --target test_model test_core test_session test_records test_windows test_trading test_trading_logic test_app test_security client fake_trading_server_app
# Leaks fail the run too; the suppressions say which blocks the libraries keep.
# The client the tests start inherits both.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# OpenSSL has no frame pointers, so only a whole unwind names its functions
# in a leak's stack.  The programs named in scripts/lsan-unwind/ (%b: the
# program's own name) run OpenSSL in their process and unwind whole; the
# client they start unwinds fast, since a whole unwind of its every
# allocation slows its start past the tests' waits.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:include_if_exists=$PWD/scripts/lsan-unwind/%b
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# The programs run side by side, one per core, the longest first: the
# security and main-window programs, which take most of the run, in shards
# (GoogleTest's own: each shard a process running every Nth test), so that
# no core waits alone for one of them at the end.
#   program:shards
RUNS="security/test_security:4 app/test_app:4 records/test_records:1 session/test_session:1
  trading/test_trading:1 windows/test_windows:1 core/test_core:1 model/test_model:1
  trading/logic/test_trading_logic:1"
LOGS="$ASAN_DIR/asan-logs"
rm -rf "$LOGS"
mkdir -p "$LOGS"
jobs=()
for run in $RUNS; do
  t=${run%:*}
  n=${run#*:}
  for ((i = 0; i < n; i++)); do
    jobs+=("$t $n $i")
  done
done
# One shard: its output goes to its own log, shown whole if it fails.
shard() {
  local t=$1 n=$2 i=$3
  local log="$LOGS/$(basename "$t")-$i.log"
  local start=$SECONDS
  # The kill test checks files after SIGKILLs, which the normal run covers;
  # fifty sanitized start-ups would only cost time.
  if GTEST_TOTAL_SHARDS=$n GTEST_SHARD_INDEX=$i "$ASAN_DIR/tests/$t" --gtest_brief=1 \
      --gtest_filter=-ClientKills.* > "$log" 2>&1; then
    echo "asan: $t shard $((i + 1))/$n passed in $((SECONDS - start)) s"
  else
    echo "asan: $t shard $((i + 1))/$n FAILED in $((SECONDS - start)) s:"
    cat "$log"
    return 1
  fi
}
export -f shard
export ASAN_DIR LOGS
printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L 1 bash -c 'shard $0 $1 $2'
