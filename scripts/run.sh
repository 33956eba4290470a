#!/usr/bin/env bash
# Installs the dependencies, builds everything and starts the workstation.
#   bash scripts/run.sh              the local trading server with a demonstration user
#   bash scripts/run.sh HOST PORT    the trading server at HOST:PORT
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
CLIENT="$BUILD_DIR/app/client"

if [ $# -ge 2 ]; then
  exec "$CLIENT" "/H$1" "/P$2"
fi
if [ $# -eq 1 ]; then
  echo "usage: bash scripts/run.sh [HOST PORT]" >&2
  exit 2
fi

# The local server listens on 127.0.0.1 only and stops with the workstation.
PORT=${VELT_DEMO_PORT:-15310}
"$BUILD_DIR/tests/support/fake_trading_server" --port "$PORT" --user demo --password demo &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true' EXIT

# The demonstration keeps its settings apart from a real installation's, and
# logs in over plain TCP, which is what the local server speaks.
export LOCALAPPDATA="${VELT_DEMO_DATA:-$PWD/$BUILD_DIR/demo-data}"
mkdir -p "$LOCALAPPDATA/Ardenvo"
INI="$LOCALAPPDATA/Ardenvo/VELT.ini"
[ -f "$INI" ] || printf '[System]\r\nSSLSession=0\r\nUser=demo\r\n' > "$INI"
"$CLIENT" "/H127.0.0.1" "/P$PORT"
