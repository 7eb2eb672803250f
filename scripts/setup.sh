#!/usr/bin/env bash
# Installs the Debian packages that Query needs.
#   scripts/setup.sh demo   building and running the two programs (make run)
#   scripts/setup.sh test   everything else too: tests, benchmarks, the PostgreSQL
#                           server of the tests, the package checks (make test)
#   scripts/setup.sh        the same as test
# Idempotent: does nothing when every package is already installed. Waits for
# another apt or dpkg process to finish instead of failing.
set -euo pipefail

set_name=${1:-test}

demo=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc
  unixodbc-dev unixodbc
  libsqlite3-dev libsodium-dev
  fonts-liberation2 fontconfig
)
test=(
  tdsodbc libsqliteodbc postgresql odbc-postgresql util-linux openssl
  libbenchmark-dev
  xvfb xauth imagemagick poppler-utils
  dpkg-dev file fakeroot lintian appstream desktop-file-utils shared-mime-info
)

case "$set_name" in
  demo) packages=("${demo[@]}") ;;
  test) packages=("${demo[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [demo|test]" >&2; exit 2 ;;
esac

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

# apt waits up to the timeout for dpkg's lock; the lists' lock of "update" and
# an unattended upgrade that starts between two steps are waited out by
# trying again.
wait_seconds=${QUERY_APT_WAIT:-900}
apt_get() {
  local deadline=$((SECONDS + wait_seconds)) log
  log=$(mktemp)
  while true; do
    if $SUDO apt-get -o DPkg::Lock::Timeout="$wait_seconds" "$@" 2>"$log"; then
      cat "$log" >&2
      rm -f "$log"
      return 0
    fi
    cat "$log" >&2
    if ! grep -qiE 'could not get lock|unable to acquire|unable to lock' "$log" || [ $SECONDS -ge $deadline ]; then
      rm -f "$log"
      return 1
    fi
    echo "Waiting for another package manager to finish ..." >&2
    sleep 5
  done
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
