#!/usr/bin/env bash
# Starts Query on the demo registry, creating the registry first when it is missing.
# The demo login's password comes from QUERY_DEMO_PASSWORD, or is asked (without
# echo) when a terminal is attached, or else is generated and shown once.
set -euo pipefail
build=${1:-build}
data=${XDG_DATA_HOME:-$HOME/.local/share}/Query
registry=$data/demo-registry
user=${QUERY_DEMO_USER:-demo}

if [ ! -f "$registry/master.sqlite" ]; then
  mkdir -p "$data"
  if [ -z "${QUERY_DEMO_PASSWORD:-}" ]; then
    if [ -t 0 ]; then
      read -r -s -p "Choose a password for the demo login '$user': " QUERY_DEMO_PASSWORD
      echo
    else
      QUERY_DEMO_PASSWORD=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
      echo "Generated password for the demo login '$user': $QUERY_DEMO_PASSWORD"
    fi
  fi
  export QUERY_DEMO_PASSWORD
  echo "Creating the demo registry in $registry ..."
  "$build/query-registry" create "$registry" --subjects "${QUERY_DEMO_SUBJECTS:-5000}" --seed 1 \
    --user "$user" --password-env QUERY_DEMO_PASSWORD
fi

echo "Log in with Username '$user', the demo password, and Server '$registry'."
exec "$build/query"
