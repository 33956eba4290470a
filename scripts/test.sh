#!/usr/bin/env bash
# Installs the dependencies, builds every test program (and the client, the
# local trading server, the Update program and the PDF worker the tests
# start) with clang's AddressSanitizer, UBSan and LeakSanitizer, and runs
# every test once, there: groups, lists and linked columns destroyed in any
# order must leave no dangling pointer, and nothing of ours may leak.  One
# tree serves the tests and the fuzz targets (scripts/asan-tree.sh), which
# are built here too for scripts/fuzz.sh to run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/asan-tree.sh
ASAN_DIR=${ASAN_DIR:-build-asan}
echo "test: building every test program, sanitized, in $ASAN_DIR/"
cmake --build "$ASAN_DIR" --parallel "$(nproc)"
# Leaks fail the run too; the suppressions say which blocks the libraries keep.
# The client the tests start inherits both.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# Two lanes side by side.  The tests that start the sanitized workstation
# (or the sanitized Update program) run one at a time: two such starts at
# once on a busy machine outlast the tests' waits.  Every other test runs in
# its own program's process on the other cores, the longest first, at a
# lower priority, so that they take only what the workstation's start leaves.
#   program[:filter]  (the filters hold stars: no file names made of them)
set -f
STARTERS="security/test_security:ClientSsl.*:ClientKeys.* app/test_app
  exchange/test_exchange:ClientLibrary.* updater/test_updater:UpdateRun.*"
LONGEST="security/test_security demo/test_demo tradeapi/test_tradeapi security/ui/test_security_ui
  platform/test_platform reports/test_reports"
# Every test program the tree holds (a new one runs without being named
# here), less the tests the starters' lane runs.
IN_PROCESS=""
for t in $LONGEST $( (cd "$ASAN_DIR/tests" && find . -name 'test_*' -type f -perm -u+x \
    ! -name test_tradeapi_c ! -name test_pch_owner ! -path '*/CMakeFiles/*' | sed 's|^\./||' | sort) | grep -vxF "$(printf '%s\n' $LONGEST)"); do
  filter=""
  for s in $STARTERS; do
    [ "${s%%:*}" = "$t" ] && filter="${s#*:}"
  done
  if [ -z "$filter" ]; then
    IN_PROCESS="$IN_PROCESS $t"
  elif [ "$filter" != "$t" ]; then
    IN_PROCESS="$IN_PROCESS $t:-$filter"
  fi
done
LOGS="$ASAN_DIR/asan-logs"
rm -rf "$LOGS"
mkdir -p "$LOGS"
# One program: its output goes to its own log, shown whole if it fails.
run_one() {
  local t=${1%%:*} filter=*
  [ "$1" != "$t" ] && filter=${1#*:}
  local log
  log="$LOGS/$(basename "$t")-$(printf '%s' "$filter" | tr -c 'A-Za-z0-9\n' _).log"
  local start=$SECONDS
  if "$ASAN_DIR/tests/$t" --gtest_brief=1 "--gtest_filter=$filter" > "$log" 2>&1; then
    echo "test: $t ($filter) passed in $((SECONDS - start)) s"
  else
    echo "test: $t ($filter) FAILED in $((SECONDS - start)) s:"
    cat "$log"
    return 1
  fi
}
export -f run_one
export ASAN_DIR LOGS
lanes=$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))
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
