#!/usr/bin/env bash
# Installs the dependencies, builds everything and starts the workstation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -x "$BUILD_DIR/app/client" ]; then
  echo "Built everything; the workstation program cannot start yet."
  exit 0
fi
exec "$BUILD_DIR/app/client" "$@"
