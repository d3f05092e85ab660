#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the three programs.
# Idempotent: packages already present are left as they are.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  libqt6opengl6-dev libgl-dev
  libsqlite3-dev sqlite3 libexpat1-dev libicu-dev
  poppler-utils openssl ca-certificates
  clang libclang-rt-14-dev
  xvfb xauth openbox
  cups cups-bsd cups-client printer-driver-cups-pdf
  fonts-dejavu-core
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
