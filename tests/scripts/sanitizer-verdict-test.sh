#!/usr/bin/env bash
# The sanitizer verdict ties each report of a leak check that gave up to the
# test whose process (or whose child program) wrote it, runs exactly those
# tests again, and fails on a failed test no such report explains and on a
# report it cannot tie to a test. ctest is a stand-in here that lists four
# tests, runs again the three it knows (as the real one, it finds none of a
# name it does not have and then ends 0) and records what it ran. The
# verdict is called as the Makefile calls it, with the build folder relative
# to the folder it runs in.
set -euo pipefail
verdict="$1/scripts/sanitizer-verdict.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat > "$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
if [ "$1" = -N ]; then
    cat <<'LIST'
1: Test command: /b/tests/DorvelTests "--gtest_filter=Suite.A" "--gtest_also_run_disabled_tests"
1: Working Directory: /b/tests
  Test #1: Suite.A
2: Test command: /b/tests/DorvelTests "--gtest_filter=Demos/Run.Pages/0" "--gtest_also_run_disabled_tests"
  Test #2: Demos/Run.Pages/"XR18"
3: Test command: /b/tests/DorvelTests "--gtest_filter=Suite.A.B"
  Test #3: Suite.AB
4: Test command: /b/tests/DorvelTests "--gtest_filter=Gone.Test"
  Test #4: Gone.Test
LIST
    exit 0
fi
# -R PATTERN --output-on-failure: the names the pattern takes.
ran=0
for name in 'Suite.A' 'Demos/Run.Pages/"XR18"' 'Suite.AB'; do
    if printf '%s\n' "$name" | grep -qE -- "$2"; then echo "$name" >> "$RERUN"; ran=$((ran + 1)); fi
done
if [ "$ran" -eq 0 ]; then echo "No tests were found!!!"; exit 0; fi
echo "100% tests passed, 0 tests failed out of $ran"
exit 0
STUB
chmod +x "$work/bin/ctest"
export PATH="$work/bin:$PATH"

gave_up_text='==1==LeakSanitizer has encountered a fatal error.
Tracer caught signal 11'

# case: reports (name:ledger pid:filter, ...) | failed tests | expected exit | expected rerun
cases=(
  'report.11:11:Suite.A report.child-22.23:22:Demos/Run.Pages/0|1:Suite.A 2:Demos/Run.Pages/"XR18"|0|Demos/Run.Pages/"XR18" Suite.A'
  'report.11:11:Suite.A|1:Suite.A 3:Suite.AB|1|'
  'report.child-33.34:-:-|1:Suite.A|1|'
  'report.child-22.23:22:Demos/Run.Pages/0||0|Demos/Run.Pages/"XR18"'
  'report.11:11:Gone.Test|4:Gone.Test|1|'
  'report.11:11:Gone.Test report.child-22.23:22:Demos/Run.Pages/0|2:Demos/Run.Pages/"XR18" 4:Gone.Test|1|Demos/Run.Pages/"XR18"'
)
for c in "${cases[@]}"; do
    IFS='|' read -r reports failed want rerun <<<"$c"
    b="$work/build"
    rm -rf "$b"; mkdir -p "$b/sanitizer" "$b/Testing/Temporary"
    for r in $reports; do
        IFS=':' read -r name pid filter <<<"$r"
        printf '%s\n' "$gave_up_text" > "$b/sanitizer/$name"
        [ "$filter" = - ] || printf '%s\n' "$filter" > "$b/sanitizer/ledger.$pid"
    done
    : > "$b/Testing/Temporary/LastTestsFailed.log"
    for t in $failed; do printf '%s\n' "$t" >> "$b/Testing/Temporary/LastTestsFailed.log"; done
    export RERUN="$work/rerun"; : > "$RERUN"
    ctest_rc=8; [ -n "$failed" ] || ctest_rc=0
    rc=0; out="$(cd "$work" && bash "$verdict" build "$ctest_rc" 2>&1)" || rc=$?
    if [ "$rc" -ne "$want" ]; then echo "case [$c]: ended $rc, not $want"; echo "$out"; exit 1; fi
    got="$(sort "$RERUN" | tr '\n' ' ' | sed 's/ $//')"
    if [ "$got" != "$rerun" ]; then echo "case [$c]: ran again [$got], not [$rerun]"; echo "$out"; exit 1; fi
    for name in $rerun; do
        grep -qF "of test '$name'" <<<"$out" || { echo "case [$c]: '$name' not named"; echo "$out"; exit 1; }
    done
done
echo ok
