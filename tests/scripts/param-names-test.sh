#!/usr/bin/env bash
# Every parameterised case prints its parameter by name: gtest prints it in
# the listing and in a failure line, and a type without a printer comes out
# as "N-byte object <…>" there. Fails naming the suites that do, and when a
# program lists no parameterised case at all (then nothing was judged).
set -uo pipefail
bad=
for program in "$@"; do
  listing=$(QT_QPA_PLATFORM=offscreen "$program" --gtest_list_tests 2>/dev/null) || { echo "$program did not list its tests"; exit 1; }
  params=$(grep -c 'GetParam() = ' <<<"$listing")
  [ "$params" -gt 0 ] || { echo "$program lists no parameterised case"; exit 1; }
  suites=$(awk '/^[^ ]/ { suite = $1 } /GetParam\(\) = .*-byte object/ { print suite }' <<<"$listing" | sort -u)
  [ -z "$suites" ] || bad="$bad$(printf '\n  %s: %s' "$(basename "$program")" "$suites")"
  echo "$(basename "$program"): $params parameterised cases listed"
done
if [ -n "$bad" ]; then
  echo "these suites print their parameter as bytes (give the type a PrintTo, see tests/support/ParamNames.h):$bad"
  exit 1
fi
