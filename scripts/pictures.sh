#!/usr/bin/env bash
# Takes the documentation's pictures of the dialogs into docs/ (or the folder
# named): builds the test programs that hold the picture makers, then runs
# them with the picture folders set.  The picture makers are disabled tests
# (DISABLED_Picture...): they check nothing, so the ordinary test runs leave
# them out.  The tests that check a dialog fits the screen save their
# pictures in the same run.
#   bash scripts/pictures.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-docs}")
mkdir -p "$OUT"
export BUILD_DIR=${BUILD_DIR:-build}
VELT_BUILD_TARGETS="test_admin test_exchange test_trading test_trading_twosided test_security" \
  bash scripts/build.sh
export VELT_SCREENSHOTS="$OUT" VELT_INSTR_SCREENSHOTS="$OUT" VELT_SHOTS="$OUT"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
run() { "$BUILD_DIR/tests/$1" --gtest_also_run_disabled_tests --gtest_filter="$2"; }
run admin/test_admin '*.DISABLED_Picture*:DialogPictures.*:InstrDlgTest.TheDialogFitsTheScreenInBothLanguages'
run exchange/test_exchange 'DbExportCommand.*:XmlPosWindow.TheWindowShowsItsRowsInBothLanguages'
run trading/test_trading '*.DISABLED_Picture*'
run trading/twosided/test_trading_twosided '*.DISABLED_Picture*'
run security/test_security '*.DISABLED_Picture*'
echo "pictures: $OUT"
