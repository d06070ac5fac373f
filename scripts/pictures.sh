#!/usr/bin/env bash
# Draws the pictures the picture-writing tests make (tests/picture-writers.txt)
# into one folder, for a person to look at.
# Usage: pictures.sh BUILD_DIR OUT_DIR
# Fails when a picture writer fails, when none of them ran, or when they
# wrote no picture. The folders it draws into are emptied first, so what is
# counted (and what a person looks at afterwards) is what this run drew.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
filter=$(grep -v '^#' "$here/tests/picture-writers.txt" | grep . | paste -sd: -)
program="$build/tests/DorvelTests"
[ -x "$program" ] || { echo "pictures: $program is not built (make build first)" >&2; exit 1; }
folders=("$out/shots" "$out/rack" "$out/refusal" "$out/surface" "$out/rack-art")
rm -rf "${folders[@]}"
mkdir -p "${folders[@]}"
report="$out/run.xml"
rm -f "$report"
QT_QPA_PLATFORM=offscreen \
DORVEL_TEST_SHOTS="$out/shots" DORVEL_RACK_SHOTS="$out/rack" DORVEL_REFUSAL_SHOTS="$out/refusal" \
DORVEL_SHOT_DIR="$out/surface" DORVEL_RACKART_OUT="$out/rack-art" \
  "$program" --gtest_filter="$filter" --gtest_also_run_disabled_tests --gtest_output="xml:$report"
ran=$(sed -n 's/^<testsuites tests="\([0-9]*\)".*/\1/p' "$report")
skipped=$(grep -c '<skipped' "$report" || true)
pictures=$(find "${folders[@]}" -name '*.png' | wc -l)
echo "pictures: ${ran:-0} picture writers ran ($skipped skipped) and wrote $pictures pictures into $out"
if [ "${ran:-0}" -eq 0 ] || [ "$skipped" -ne 0 ] || [ "$pictures" -eq 0 ]; then
  echo "pictures: a picture writer did not run or nothing was drawn: a failure" >&2
  exit 1
fi
