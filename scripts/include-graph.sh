#!/bin/sh
# Prints the include edges between source folders, one "FROM -> TO" line each,
# for every quoted include that names a file of another folder of the tree.
# Run from the repository root.
git ls-files '*.cpp' '*.h' | while read -r f; do
  from=$(dirname "$f")
  grep -o '^#include "[^"]*"' "$f" | sed 's/^#include "//; s/"$//' | while read -r inc; do
    case "$inc" in */*) to=$(dirname "$inc") ;; *) to=$from ;; esac
    [ "$from" != "$to" ] && echo "$from -> $to"
  done
done | sort -u
