#!/usr/bin/env bash
# Every parameterised case prints its parameter by name: gtest prints it in
# the listing and in a failure line, and a type without a printer comes out
# as "N-byte object <…>" there. Fails naming the suites that do, and when a
# program lists no parameterised case at all (then nothing was judged).
set -uo pipefail
# Seconds left before ctest would end this check (DORVEL_TEST_LIMIT, counted
# from the script's start), less a tenth kept to say what went wrong; at
# least one, as `timeout 0` would wait for ever. Each program is given them
# as its own limit, and stopped when they run out.
left() {
  local s=$(( ${DORVEL_TEST_LIMIT:-120} * 9 / 10 - SECONDS ))
  echo $(( s > 0 ? s : 1 ))
}
bad=
for program in "$@"; do
  seconds=$(left)
  listing=$(DORVEL_TEST_LIMIT=$seconds QT_QPA_PLATFORM=offscreen timeout "$seconds" "$program" --gtest_list_tests 2>/dev/null)
  rc=$?
  [ "$rc" -ne 124 ] || { echo "$program did not list its tests within $seconds s"; exit 1; }
  [ "$rc" -eq 0 ] || { echo "$program did not list its tests (it ended $rc)"; exit 1; }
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
