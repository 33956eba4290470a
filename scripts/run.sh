#!/usr/bin/env bash
# Installs the dependencies, builds only the programs it starts (the
# workstation, with the libraries and the PDF worker it loads, and the local
# trading server), optimised, and starts the workstation; scripts/test.sh
# builds the rest.
#   bash scripts/run.sh              the local trading server with the demonstration
#                                    users, over SSL as an exchange serves it
#   bash scripts/run.sh HOST PORT    the trading server at HOST:PORT
# While a local trading server runs, bash scripts/run.sh starts one more
# workstation on it, with its own settings, to log in as another user; its
# data folder (demo-data-2, -3...: the first one no other workstation holds)
# is kept, so that what its users connect and arrange is there next time.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build}
# VELT_RUN_BUILT=1: the programs in BUILD_DIR are built already (the
# end-to-end tests start the script on the build they test).
if [ -z "${VELT_RUN_BUILT:-}" ]; then
  echo "run: building the workstation and the local trading server, optimised, in $BUILD_DIR/"
  if [ ! -x "$BUILD_DIR/app/client" ]; then
    echo "run: the first build compiles about 450 files: from a few minutes on a free"
    echo "run: 8-core machine to over half an hour on a busy one; later runs build only"
    echo "run: what changed and start in seconds"
  fi
  # RelWithDebInfo: optimised, whatever type an earlier configure gave the folder.
  VELT_BUILD_TARGETS="client fake_trading_server_app" bash scripts/build.sh -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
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
# The demonstration PKI: made by the server on its first run, reused after.
KEYS="$DATA/pki/keys/"
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }
if listening; then
  # The local server runs already: this workstation joins it with settings
  # and shared tables of its own, so that two users work side by side.  It
  # takes the first data folder that no running workstation holds (the lock
  # goes with this script and the workstation it starts).
  OWN=""
  for n in $(seq 2 99); do
    mkdir -p "$DATA-$n"
    exec 9>"$DATA-$n/in-use"
    if flock -n 9; then
      OWN="$DATA-$n"
      break
    fi
    exec 9>&-
  done
  DATA="$OWN"
  if [ -z "$DATA" ]; then
    echo "run: every demonstration data folder is in use" >&2
    exit 1
  fi
  export XDG_RUNTIME_DIR="$DATA/run"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
else
  # The local server listens on 127.0.0.1 only and stops with the workstation.
  "$BUILD_DIR/tests/support/fake_trading_server" --port "$PORT" --user demo --password demo \
    --ssl "$DATA/pki" &
  SERVER=$!
  trap 'kill "$SERVER" 2>/dev/null || true' EXIT
  # The first run makes the keys before the server listens.
  until listening; do
    if ! kill -0 "$SERVER" 2>/dev/null; then
      echo "the local trading server did not start" >&2
      exit 1
    fi
    sleep 0.2
  done
fi

# The sound and desktop libraries want a private runtime folder; a session
# without one (a bare terminal, a remote shell) gets the demonstration's own, so
# that they start without warnings.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
  export XDG_RUNTIME_DIR="$DATA/run"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi

# The demonstration keeps its settings apart from a real installation's, and
# logs in over SSL with the user's key from the demonstration key folder.
export LOCALAPPDATA="$DATA"
mkdir -p "$LOCALAPPDATA/Ardenvo"
INI="$LOCALAPPDATA/Ardenvo/VELT.ini"
SSL_SETTINGS=$(printf 'SSLSession=1\r\nKeysStore=0\r\nKeysFolder=%s\r' "$KEYS")
# A window's place as the settings keep it (left, top, width, height on the
# desk): the 44 bytes of a shown window's placement record, little-endian,
# in hexadecimal.
placement() {
  local hex='2C00000000000000' v
  for v in 1 -1 -1 -1 -1 "$1" "$2" $(($1 + $3)) $(($2 + $4)); do
    v=$((v & 0xFFFFFFFF))
    hex+=$(printf '%02X%02X%02X%02X' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)))
  done
  printf '%s' "$hex"
}
if [ ! -f "$INI" ]; then
  printf '[System]\r\n%s\nUser=demo\r\n' "$SSL_SETTINGS" > "$INI"
  # What each role works on is connected from its first login: the
  # confirming user and the operator see the orders and deals of every
  # instrument of the demonstration market, the trader ALFA.  The numbers
  # are the local server's: the six instruments from 101 (ALFA the first),
  # the repo instruments 91 and 92 and the pledge bond 93.
  for user in conf oper; do
    printf '[%s_Selected]\r\n' "$user"
    for id in 101 102 103 104 105 106 91 92 93; do printf '%s=1\r\n' "$id"; done
  done >> "$INI"
  # The trader comes to a desk as a trader leaves it: the instruments beside
  # ALFA's quote book, the orders beside DEMO's market-maker obligations, the
  # deals below, side by side within 1270 by 620 (the desk of a screen of
  # 1280 by 800; a larger one leaves room for more), and the book on top, the
  # window whose buy and sell commands he uses.  The windows are listed from
  # the bottom one to the top one, as the workstation keeps them; ALFA's book
  # under its group's key (the window type, then the instrument's market,
  # sector, group and name).  The user's own section and the favourites'
  # sheets are there as a first login writes them, so that the workstation
  # takes him for a user it knows and this desk for his own.
  desk=("4 0 0 820 220" "29 635 225 630 190" "15 0 225 630 190" "14 0 420 1265 195"
        "13|1:STOCK|2:SHARES|3:SHR|4:ALFA 825 0 440 220")
  {
    printf '[demo]\r\nSaveOptions=1\r\n'
    printf '[demo_Tabs]\r\nEquities=0\r\nForex=1\r\nFutures=2\r\nRepo=3\r\nTBills=4\r\n'
    printf '[demo_Selected]\r\n101=1\r\n'
    printf '[demo_Desktop]\r\n'
    for window in "${desk[@]}"; do
      read -r key left top width height <<< "$window"
      printf '%s=%s\r\n' "$key" "$(placement "$left" "$top" "$width" "$height")"
    done
    printf '[demo_Desktop_View]\r\n'
    for window in "${desk[@]}"; do printf '%s=1\r\n' "${window%% *}"; done
  } >> "$INI"
elif ! grep -qF "KeysFolder=$KEYS" "$INI"; then
  # Settings of an earlier demonstration over plain TCP: the SSL road's
  # settings take the place of theirs.
  SSL_SETTINGS="$SSL_SETTINGS" awk '/^(SSLSession|KeysStore|KeysFolder)=/ { next }
    { print } /^\[System\]\r?$/ { print ENVIRON["SSL_SETTINGS"]; done = 1 }
    END { if (!done) printf "[System]\r\n%s\n", ENVIRON["SSL_SETTINGS"] }' "$INI" > "$INI.new"
  mv "$INI.new" "$INI"
fi
# A machine without a sound server (none named, no socket in the runtime
# folder): the sounds stay silent, and the media backend's complaints about the
# missing server, once per start, are not printed.  Its own messages go by
# their logging category; the audio device list's one line has none, so it
# alone is taken out of the error output.
if [ -z "${PULSE_SERVER:-}" ] && [ ! -S "$XDG_RUNTIME_DIR/pulse/native" ]; then
  export QT_LOGGING_RULES="${QT_LOGGING_RULES:+$QT_LOGGING_RULES;}qt.multimedia.*.warning=false"
  "$CLIENT" "/H127.0.0.1" "/P$PORT" 2> >(grep -v --line-buffered '^PulseAudioService: pa_context_connect() failed$' >&2)
else
  "$CLIENT" "/H127.0.0.1" "/P$PORT"
fi
