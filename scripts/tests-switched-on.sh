#!/usr/bin/env bash
# Fails, saying how to switch them on, when the build folder was configured
# with the tests switched off (DORVEL_TESTS=OFF). The Makefile asks before
# it builds: a test or picture run there would otherwise build the whole
# program first, then find nothing and say only that.
# Usage: tests-switched-on.sh BUILD_DIR
set -euo pipefail
cache="$1/CMakeCache.txt"
if [ -f "$cache" ] && grep -qiE '^DORVEL_TESTS:BOOL=(OFF|NO|FALSE|0|N)$' "$cache"; then
  echo "the tests are switched off in $1 (it was configured with DORVEL_TESTS=OFF);" >&2
  echo "switch them on with: cmake -S . -B $1 -DDORVEL_TESTS=ON   (then run the make command again)" >&2
  exit 1
fi
