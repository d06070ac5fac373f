#!/usr/bin/env bash
# Every loop and verdict the Makefile and .ci/run rely on fails, and says
# so, when it is given nothing to run: a test run whose build holds no test,
# a sanitizer run likewise, a bench run with no program, a fuzz run with no
# target, a picture run that draws nothing (also after a run that did draw),
# and the include check over a tree with no include. A build configured
# with the tests switched off says so before anything is built. Every ctest
# entry of the build this check belongs to has a time limit (and a stand-in
# build with an entry without one fails that check). The Makefile's own
# recipes are run, with cmake and the deps step stood in for, so what is
# judged is what `make` does.
#   empty-runs-test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
repo="$1"
build="${2:?usage: empty-runs-test.sh SOURCE_DIR BUILD_DIR}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# cmake configures and builds nothing here: the folders are made by hand.
# Building a folder whose tests are switched off is a fault of the recipe
# that asked: it should have stopped before.
cat > "$work/bin/cmake" <<'STUB'
#!/bin/sh
if [ "$1" = --build ] && grep -qs '^DORVEL_TESTS:BOOL=OFF$' "$2/CMakeCache.txt"; then
  echo "cmake --build $2: built with the tests switched off"; exit 1
fi
exit 0
STUB
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH"

# A build folder whose test list is empty, as one configured with
# DORVEL_TESTS=OFF.
empty_build() { mkdir -p "$1"; : > "$1/CTestTestfile.cmake"; }

# A stand-in test program for the picture run: it reports `tests` tests run
# and draws `pictures` pictures into the shots folder.
picture_program() {
  mkdir -p "$1/tests"
  cat > "$1/tests/DorvelTests" <<STUB
#!/usr/bin/env bash
for a in "\$@"; do case "\$a" in --gtest_output=xml:*) report="\${a#--gtest_output=xml:}";; esac; done
echo '<testsuites tests="$2" failures="0">' > "\$report"
for i in \$(seq 1 $3); do printf 'png' > "\$DORVEL_TEST_SHOTS/shot-\$i.png"; done
exit 0
STUB
  chmod +x "$1/tests/DorvelTests"
}

failures=0
# name | command | expected exit (pass or fail) | text the output must hold
check() {
  local name="$1" want="$2" text="$3"
  shift 3
  local out rc
  out=$("$@" 2>&1); rc=$?
  if { [ "$want" = fail ] && [ "$rc" -eq 0 ]; } || { [ "$want" = pass ] && [ "$rc" -ne 0 ]; }; then
    echo "FAILED: $name: ended $rc, wanted $want"; echo "$out" | tail -5; failures=$((failures + 1)); return
  fi
  if [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAILED: $name: the output does not say \"$text\""; echo "$out" | tail -5; failures=$((failures + 1)); return
  fi
  echo "ok: $name"
}

make_in() { make --no-print-directory -C "$repo" -o deps "$@"; }

empty_build "$work/test"
check "make test on a build with no tests" fail "No tests were found" make_in test BUILD="$work/test"
empty_build "$work/asan"
check "make test-asan on a build with no tests" fail "No tests were found" make_in test-asan ASAN_DIR="$work/asan"
# A build configured with the tests switched off says so and how to switch
# them on, rather than that it found nothing.
switched_off() { empty_build "$1"; echo 'DORVEL_TESTS:BOOL=OFF' > "$1/CMakeCache.txt"; }
switched_off "$work/off"
check "make test on a build with the tests switched off" fail "-DDORVEL_TESTS=ON" make_in test BUILD="$work/off"
check "make test-asan on a build with the tests switched off" fail "-DDORVEL_TESTS=ON" make_in test-asan ASAN_DIR="$work/off"
check "make pictures on a build with the tests switched off" fail "the tests are switched off" make_in pictures BUILD="$work/off"
mkdir -p "$work/bench/bench"
check "make bench with no benchmark program" fail "no benchmark program was built" make_in bench BENCH_DIR="$work/bench"
mkdir -p "$work/fuzz/fuzz"
check "make fuzz with no fuzz target" fail "no fuzz target was built" make_in fuzz FUZZ_DIR="$work/fuzz" FUZZ_SECONDS=1

picture_program "$work/pics" 0 0
check "make pictures where no picture writer ran" fail "did not run or nothing was drawn" make_in pictures BUILD="$work/pics"
picture_program "$work/pics" 3 2
check "make pictures that draws" pass "wrote 2 pictures" make_in pictures BUILD="$work/pics"
picture_program "$work/pics" 3 0
check "make pictures that draws nothing after one that drew" fail "wrote 0 pictures" make_in pictures BUILD="$work/pics"

mkdir -p "$work/tree/Dorvel/controls"
printf '#pragma once\n' > "$work/tree/Dorvel/controls/Knob.h"
check "the include check over a tree with no include" fail "nothing was checked" bash "$repo/scripts/check-includes.sh" "$work/tree"

# A stand-in build: one entry with a limit, one without.
mkdir -p "$work/limits"
cat > "$work/limits/CTestTestfile.cmake" <<'LIST'
add_test(Limited "true")
set_tests_properties(Limited PROPERTIES TIMEOUT 60)
add_test(Unlimited "true")
LIST
check "a ctest entry without a time limit" fail "  Unlimited" bash "$repo/tests/scripts/entry-limits.sh" "$work/limits"
check "the time limits of a build with no ctest entry" fail "nothing was checked" bash "$repo/tests/scripts/entry-limits.sh" "$work/test"
check "the time limits of this build's ctest entries" pass "has a time limit" bash "$repo/tests/scripts/entry-limits.sh" "$build"

[ "$failures" -eq 0 ] || { echo "$failures of the cases above failed"; exit 1; }
echo "every loop and verdict given nothing to run failed, one given work passed, and every ctest entry has a limit"
