#!/usr/bin/env bash
# Builds every test program (and the client, the local trading server, the
# Update program and the PDF worker the tests start) with AddressSanitizer
# and UBSan and runs them: groups, lists and linked columns destroyed in any
# order must leave no dangling pointer, and nothing of ours may leak.  The fuzz targets are built
# in the same tree (scripts/asan-tree.sh) for scripts/fuzz.sh to run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/asan-tree.sh
ASAN_DIR=${ASAN_DIR:-build-asan}
fuzz_targets=()
for src in fuzz/fuzz_*.cpp; do
  [ -e "$src" ] && fuzz_targets+=("$(basename "$src" .cpp)")
done
cmake --build "$ASAN_DIR" --parallel "$(nproc)" --target test_model test_core test_session test_records \
  test_windows test_trading test_trading_commands test_trading_logic test_app test_security client \
  fake_trading_server_app test_admin test_demo test_exchange test_golden test_headless test_logs \
  test_platform test_reports test_security_ui test_tradeapi test_tradeapi_c test_trading_direct \
  test_trading_twosided test_ui_common test_updater "${fuzz_targets[@]}"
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
# Two lanes side by side.  The tests that start the sanitized workstation
# (or the sanitized Update program) run one at a time, as before: two such
# starts at once on a busy machine outlast the tests' waits.  The tests that run in their own process share
# the other cores, the longest first, at a lower priority, so that they take
# only what the workstation's start leaves.
#   program[:filter] (the kill test checks files after SIGKILLs, which the
#   normal run covers; fifty sanitized start-ups would only cost time)
STARTERS="security/test_security:ClientSsl.*:ClientKeys.* app/test_app:-ClientKills.*
  exchange/test_exchange:ClientLibrary.* updater/test_updater:UpdateRun.*"
IN_PROCESS="security/test_security:-ClientSsl.*:ClientKeys.*:ClientKills.* demo/test_demo
  tradeapi/test_tradeapi security/ui/test_security_ui platform/test_platform reports/test_reports
  updater/test_updater:-UpdateRun.* exchange/test_exchange:-ClientLibrary.* records/test_records
  session/test_session trading/test_trading windows/test_windows admin/test_admin golden/test_golden
  headless/test_headless core/test_core model/test_model trading/logic/test_trading_logic
  trading/commands/test_trading_commands trading/direct/test_trading_direct
  trading/twosided/test_trading_twosided ui/test_ui_common logs/test_logs"
LOGS="$ASAN_DIR/asan-logs"
rm -rf "$LOGS"
mkdir -p "$LOGS"
# One program: its output goes to its own log, shown whole if it fails.
run_one() {
  local t=${1%%:*} filter=-ClientKills.*
  [ "$1" != "$t" ] && filter=${1#*:}
  local log
  log="$LOGS/$(basename "$t")-$(printf '%s' "$filter" | tr -c 'A-Za-z0-9\n' _).log"
  local start=$SECONDS
  if "$ASAN_DIR/tests/$t" --gtest_brief=1 "--gtest_filter=$filter" > "$log" 2>&1; then
    echo "asan: $t ($filter) passed in $((SECONDS - start)) s"
  else
    echo "asan: $t ($filter) FAILED in $((SECONDS - start)) s:"
    cat "$log"
    return 1
  fi
}
export -f run_one
export ASAN_DIR LOGS
lanes=$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))
# The filters hold stars: no file names made of them.
set -f
( rc=0; for run in $STARTERS; do run_one "$run" || rc=1; done; exit $rc ) &
starters=$!
rc=0
printf '%s\n' $IN_PROCESS | xargs -P "$lanes" -I{} nice -n 10 bash -c 'run_one "$1"' _ {} || rc=1
# The trading API library's two checks that are no GoogleTest programs: the
# plain C program loading it, and the list of its exports.
ctest --test-dir "$ASAN_DIR" -R '^tradeapi_(c_dlopen|exports_only)$' --output-on-failure > "$LOGS/tradeapi-ctest.log" 2>&1 \
  || { cat "$LOGS/tradeapi-ctest.log"; rc=1; }
wait "$starters" || rc=1
exit $rc
