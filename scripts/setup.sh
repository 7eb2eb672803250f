#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Query need.
# Idempotent: does nothing when every package is already installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc
  unixodbc-dev unixodbc tdsodbc libsqliteodbc
  postgresql odbc-postgresql util-linux openssl
  libsqlite3-dev libsodium-dev libbenchmark-dev
  fonts-liberation2 fontconfig
  xvfb xauth imagemagick poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
