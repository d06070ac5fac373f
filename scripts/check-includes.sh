#!/usr/bin/env bash
# Checks that the application's folders include only folders below them.
# Folders are listed from the floor up; a folder may include itself and any
# folder listed before it; main.cpp stands above all. Includes of the mixer
# library (XAirCore) and of system headers are not checked. Prints each
# offending line and fails.
set -euo pipefail
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
cd "$root/Dorvel"

order="observation l10n model look controls tools utility setup inout
  assistant server surface state clipboard menus
  strips sidebar workspace environment account updater start presets scenes topbar rack pages
  shell harness"

# Every application header path, so a library include ("console/Strip.h")
# is told apart from an application one of the same folder name.
find . \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort > /tmp/dorvel-headers.$$
trap 'rm -f /tmp/dorvel-headers.$$' EXIT

find . \( -name '*.h' -o -name '*.cpp' \) -print0 | { xargs -0 grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' /dev/null || true; } |
awk -v order="$order" -v headers="/tmp/dorvel-headers.$$" '
BEGIN {
  n = split(order, names, /[[:space:]]+/); r = 0
  for (i = 1; i <= n; i++) if (names[i] != "") rank[names[i]] = r++
  top = r
  while ((getline h < headers) > 0) known[h] = 1
  bad = 0
}
{
  file = $0; sub(/^\.\//, "", file)
  split(file, parts, ":"); path = parts[1]; line = parts[2]
  inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
  if (!(inc in known)) next
  to = inc; sub(/\/.*$/, "", to)
  if (path == "main.cpp") { from = "main.cpp"; fr = top }
  else {
    from = path; sub(/\/.*$/, "", from)
    if (!(from in rank)) { print "Dorvel/" path ": folder \x27" from "\x27 is not in the folder order of scripts/check-includes.sh" > "/dev/stderr"; bad = 1; next }
    fr = rank[from]
  }
  if (to == from) next
  if (!(to in rank)) { print "Dorvel/" path ":" line ": includes \"" inc "\" from folder \x27" to "\x27, which is not in the folder order" > "/dev/stderr"; bad = 1; next }
  if (rank[to] > fr) { print "Dorvel/" path ":" line ": \x27" from "\x27 includes \"" inc "\" from \x27" to "\x27, which stands above it" > "/dev/stderr"; bad = 1 }
}
END {
  if (NR == 0) { print "check-includes: no include of one application folder from another was found under Dorvel/: nothing was checked" > "/dev/stderr"; exit 1 }
  if (!bad) print "check-includes: every include points down (" NR " includes checked)"
  exit bad
}'
