#!/usr/bin/env bash
# Lists the names that break the README's naming rule, with clang-tidy's
# readability-identifier-naming over every source the build compiles. The
# names the program keeps (its long-standing names, the framework's handler
# names, what Qt and QtTest call by name) are in kept-names.txt, one regular
# expression per line.
#
#   scripts/naming-check.sh [BUILD_DIR [SOURCE...]]   (default: build, every source)
#
# Needs clang-tidy and a configured build (compile_commands.json). Exit status
# 1 when a name breaks the rule.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
command -v clang-tidy >/dev/null || { echo "naming-check: clang-tidy is not installed" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "naming-check: no $build/compile_commands.json" >&2; exit 2; }

kept="^($(paste -sd'|' "$root/scripts/kept-names.txt"))\$"
config=$(mktemp)
trap 'rm -f "$config"' EXIT
{
  echo "Checks: '-*,readability-identifier-naming'"
  echo "CheckOptions:"
  opt() { echo "  - { key: readability-identifier-naming.$1, value: '$2' }"; }
  for kind in Method Function; do
    opt "${kind}Case" camelBack
    opt "${kind}IgnoredRegexp" "$kept"
  done
  for kind in PrivateMember ProtectedMember; do
    opt "${kind}Prefix" m_
    opt "${kind}Case" camelBack
    opt "${kind}IgnoredRegexp" "$kept"
  done
  for kind in GlobalConstant ClassConstant; do
    opt "${kind}Prefix" k
    opt "${kind}Case" CamelCase
    opt "${kind}IgnoredRegexp" "$kept"
  done
  opt AggressiveDependentMemberLookup true
} >"$config"

if [ $# -gt 0 ]; then
  sources=$(printf "%s\n" "$@")
else
  sources=$(python3 -c '
import json, sys
for e in json.load(open(sys.argv[1])):
    if "/build/" not in e["file"].replace(sys.argv[2], ""):
        print(e["file"])' "$build/compile_commands.json" "$root" | sort -u)
fi
headers="^($root/(app|base|pindle|query|records|release|reports|registry|tests|bench)/|$build/include/)"
out=$(echo "$sources" | xargs -P "$(nproc)" -n 4 clang-tidy --quiet --config-file="$config" -p "$build" \
  --header-filter="$headers" 2>/dev/null | grep "readability-identifier-naming" | sort -u || true)
if [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
echo "naming-check: every name follows the rule"
