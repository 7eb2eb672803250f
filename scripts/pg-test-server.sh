#!/usr/bin/env bash
# A private PostgreSQL server for tests and benchmarks: its own cluster in a
# directory, listening on a free loopback port only, stopped again by "stop".
# No system-wide service or cluster is touched.
#
#   pg-test-server.sh start DIR [--watch PID]
#       Creates the cluster in DIR (when new) and starts it. Prints, one per line,
#       PGHOST=127.0.0.1, PGPORT=N, PGUSER=NAME and PGPASSWORD=SECRET of its
#       administrator (a superuser with a password made for this cluster; host
#       connections use SCRAM). With --watch, the server is stopped as soon as
#       process PID is gone, even if that process crashed.
#   pg-test-server.sh stop DIR
#       Stops the server of DIR (fast shutdown). Harmless when it is not running.
#
# Run as root, the cluster belongs to the "postgres" system user, since the
# server refuses to run as root. Every failure ends with one line on standard
# error and exit status 1.
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

fail() {
  echo "pg-test-server: $*" >&2
  exit 1
}

bindir() {
  local found
  if command -v initdb >/dev/null 2>&1 && command -v pg_ctl >/dev/null 2>&1; then
    dirname "$(command -v pg_ctl)"
    return
  fi
  found=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$found" ] && [ -x "$found/pg_ctl" ] ||
    fail "no PostgreSQL server found (initdb/pg_ctl missing: install the Debian package postgresql)"
  echo "$found"
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

port_in_use() {
  if command -v ss >/dev/null 2>&1; then
    ss -Hltn "sport = :$1" 2>/dev/null | grep -q .
  else
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
  fi
}

# A cluster made once by initdb (slow) and copied for every server (fast):
# PG_TEST_TEMPLATE, or a folder of this user and server version in the
# temporary directory. Made under a lock, since test processes start together.
make_template() {
  local bin=$1 version password
  version=$("$bin/pg_ctl" --version | awk '{print $3}')
  template=${PG_TEST_TEMPLATE:-${TMPDIR:-/tmp}/query-pg-template-$(id -u)-$version}
  mkdir -p "$template"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$template"
  fi
  chmod 700 "$template"
  exec 9>"$template.lock"
  flock 9
  if [ ! -f "$template/data/PG_VERSION" ]; then
    as_owner rm -rf "$template/data"
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    (umask 077 && printf '%s\n' "$password" >"$template/admin.pw")
    [ "$(id -u)" -eq 0 ] && chown postgres: "$template/admin.pw"
    as_owner "$bin/initdb" -D "$template/data" -U registry_admin --pwfile="$template/admin.pw" \
      --auth-host=scram-sha-256 --auth-local=scram-sha-256 --no-sync --encoding=UTF8 --locale=C.UTF-8 \
      >"$template.log" 2>&1 || { flock -u 9; fail "initdb failed: $(tail -n 1 "$template.log")"; }
  fi
  flock -u 9
  exec 9>&-
}

start() {
  local dir=$1 watch=${2:-}
  local bin data admin password port tries=0 template
  bin=$(bindir)
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  data=$dir/data
  admin=registry_admin
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || fail "running as root needs the system user postgres (package postgresql)"
    chown postgres: "$dir"
    chmod 700 "$dir"
    runuser -u postgres -- test -x "$dir" ||
      fail "the user postgres cannot reach $dir (its parent folders must be traversable, e.g. mode 711)"
  fi
  if [ ! -f "$data/PG_VERSION" ]; then
    make_template "$bin"
    as_owner cp -a "$template/data" "$data"
    as_owner cp "$template/admin.pw" "$dir/admin.pw"
  fi
  password=$(cat "$dir/admin.pw")
  while :; do
    tries=$((tries + 1))
    [ $tries -le 20 ] || fail "no free loopback port found for the server"
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    port_in_use "$port" && continue
    if as_owner "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=60" start \
      >"$dir/pg_ctl.log" 2>&1; then
      break
    fi
    # Another process may have taken the port between the check and the start.
    grep -q "could not bind\|Address already in use" "$dir/server.log" 2>/dev/null ||
      fail "the server did not start: $(tail -n 1 "$dir/server.log" 2>/dev/null || tail -n 1 "$dir/pg_ctl.log")"
  done
  echo "$port" >"$dir/port"
  if [ -n "$watch" ]; then
    # Stops the server once the watched process is gone, however it ended.
    setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; "$2" stop "$3"' \
      watch "$watch" "$self" "$dir" </dev/null >/dev/null 2>&1 &
  fi
  echo "PGHOST=127.0.0.1"
  echo "PGPORT=$port"
  echo "PGUSER=$admin"
  echo "PGPASSWORD=$password"
}

stop() {
  local dir=$1 bin
  [ -f "$dir/data/PG_VERSION" ] || return 0
  bin=$(bindir)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 || true
}

case "${1:-}" in
start)
  [ $# -ge 2 ] || fail "usage: pg-test-server.sh start DIR [--watch PID]"
  if [ "${3:-}" = "--watch" ]; then
    [ -n "${4:-}" ] || fail "--watch needs a process id"
    start "$2" "$4"
  else
    start "$2"
  fi
  ;;
stop)
  [ $# -eq 2 ] || fail "usage: pg-test-server.sh stop DIR"
  stop "$2"
  ;;
*)
  fail "usage: pg-test-server.sh start DIR [--watch PID] | stop DIR"
  ;;
esac
