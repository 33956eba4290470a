#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the workstation need.
# Skips the work when every package is already present.
set -euo pipefail
PKGS=(g++ cmake ninja-build pkg-config ccache clang libclang-rt-14-dev lld
      qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-multimedia-dev libqt6sql6-sqlite
      libpugixml-dev libpodofo-dev libseccomp-dev libssl-dev libsqlite3-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      fonts-dejavu-core xvfb xauth xdotool poppler-utils openssl qt6-translations-l10n
      libqt6sql6-psql postgresql softhsm2 libp11-kit-dev qt6-pdf-dev
      gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "dependencies: all present"
  exit 0
fi
echo "dependencies: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
