#!/usr/bin/env bash
# Fails naming every ctest entry of a build folder that has no time limit
# (ctest would give it 10,000,000 s: one that hangs stops the run for good),
# and when the folder lists no entry at all (then nothing was judged).
# Usage: entry-limits.sh BUILD_DIR
set -uo pipefail
listing=$(cd "$1" && ctest --show-only=json-v1) || { echo "ctest could not list the entries of $1"; exit 1; }
# ctest's listing writes one key a line, indented by its depth: an entry's
# keys (its name among them) sit one depth below "tests", each of its
# properties deeper, as a name and a value.
result=$(awk '
  function emit() { if (entry != "") { entries++; if (!limited) print "  " entry } }
  function indent() { match($0, /^ */); return RLENGTH }
  /^ *"tests" :/ { listed = 1; next }
  !listed { next }
  depth == "" && /^ *"/ { depth = indent() }
  /^ *"name" : "/ {
    v = $0; sub(/^[^:]*: "/, "", v); sub(/",?[ \t]*$/, "", v)
    if (indent() == depth) { emit(); entry = v; limited = 0 } else property = v
  }
  /^ *"value" : / && indent() > depth {
    v = $0; sub(/^[^:]*: /, "", v)
    if (property == "TIMEOUT" && v + 0 > 0) limited = 1
    property = ""
  }
  END { emit(); print "entries " entries + 0 }' <<<"$listing")
entries=$(sed -n 's/^entries //p' <<<"$result")
unlimited=$(grep '^  ' <<<"$result")
if [ "$entries" -eq 0 ]; then
  echo "$1 lists no ctest entry: nothing was checked"
  exit 1
fi
if [ -n "$unlimited" ]; then
  echo "these ctest entries of $1 have no time limit (give them a TIMEOUT in tests/CMakeLists.txt):"
  echo "$unlimited"
  exit 1
fi
echo "each of the $entries ctest entries of $1 has a time limit"
