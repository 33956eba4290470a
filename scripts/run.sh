#!/usr/bin/env bash
# Installs the dependencies, builds the programs it runs (the workstation, the
# trading API library, the updater and the local trading server) and starts
# the workstation; scripts/test.sh builds the rest.
#   bash scripts/run.sh              the local trading server with a demonstration user
#   bash scripts/run.sh HOST PORT    the trading server at HOST:PORT
# While a local trading server runs, bash scripts/run.sh starts one more
# workstation on it, with its own settings, to log in as another user.
set -euo pipefail
cd "$(dirname "$0")/.."
VELT_BUILD_TARGETS="client Vornalis Update fake_trading_server_app" bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
CLIENT="$BUILD_DIR/app/client"

if [ $# -ge 2 ]; then
  exec "$CLIENT" "/H$1" "/P$2"
fi
if [ $# -eq 1 ]; then
  echo "usage: bash scripts/run.sh [HOST PORT]" >&2
  exit 2
fi

PORT=${VELT_DEMO_PORT:-15310}
DATA="${VELT_DEMO_DATA:-$PWD/$BUILD_DIR/demo-data}"
if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
  # The local server runs already: this workstation joins it with settings
  # and shared tables of its own, so that two users work side by side.
  DATA="$DATA-$$"
  export XDG_RUNTIME_DIR="$DATA/run"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  trap 'rm -rf "$DATA"' EXIT
else
  # The local server listens on 127.0.0.1 only and stops with the workstation.
  "$BUILD_DIR/tests/support/fake_trading_server" --port "$PORT" --user demo --password demo &
  SERVER=$!
  trap 'kill "$SERVER" 2>/dev/null || true' EXIT
fi

# The demonstration keeps its settings apart from a real installation's, and
# logs in over plain TCP, which is what the local server speaks.
export LOCALAPPDATA="$DATA"
mkdir -p "$LOCALAPPDATA/Ardenvo"
INI="$LOCALAPPDATA/Ardenvo/VELT.ini"
[ -f "$INI" ] || printf '[System]\r\nSSLSession=0\r\nUser=demo\r\n' > "$INI"
"$CLIENT" "/H127.0.0.1" "/P$PORT"
