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
for t in model/test_model core/test_core session/test_session records/test_records windows/test_windows trading/test_trading trading/logic/test_trading_logic app/test_app security/test_security; do
  echo "asan: $t"
  # The kill test checks files after SIGKILLs, which the normal run covers;
  # fifty sanitized start-ups would only cost time.
  "$ASAN_DIR/tests/$t" --gtest_brief=1 --gtest_filter=-ClientKills.*
done
