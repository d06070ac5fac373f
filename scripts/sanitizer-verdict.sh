#!/usr/bin/env bash
# The verdict of `make test-asan` once ctest has run the suite.
# Usage: sanitizer-verdict.sh BUILD_DIR CTEST_EXIT_CODE
#
# Prints every report the sanitizers wrote into BUILD_DIR/sanitizer/ and
# fails when one of them is a finding (a memory error, a leak, undefined
# behaviour) or when a test failed.
#
# One kind of report is no finding: the leak check itself giving up ("Tracer
# caught signal 11" … "LeakSanitizer has encountered a fatal error"). The leak
# check stops every thread of the process from a helper thread through
# ptrace; in a process with many threads under load that helper now and then
# crashes (a known, open fault of the leak checker, google/sanitizers#1353).
# The process then ends with an error although nothing was checked, and its
# test fails. Those reports are set aside in sanitizer/gave-up/ and the failed
# tests run once more, so that each of them gets a leak check that finishes;
# only when there are no more failed tests than such reports (any other
# failure is a failure). A report of any kind from the second run, or a test
# failing again, fails the run.
set -u
dir=$1
rc=$2
reports="$dir/sanitizer"

gave_up() {
    grep -q 'LeakSanitizer has encountered a fatal error' "$1" \
        && ! grep -q -E 'ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected memory leaks|runtime error' "$1"
}

# Prints the reports and sorts them; sets findings and crashes.
sort_reports() {
    findings=0
    crashes=0
    for f in "$reports"/report.*; do
        [ -e "$f" ] || continue
        echo "== $f"
        cat "$f"
        if gave_up "$f"; then
            crashes=$((crashes + 1))
            mkdir -p "$reports/gave-up"
            mv "$f" "$reports/gave-up/"
        else
            findings=$((findings + 1))
        fi
    done
}

sort_reports
if [ "$findings" -gt 0 ]; then
    echo "test-asan: the sanitizers found faults (reports above, in $reports/)"
    exit 1
fi
if [ "$crashes" -eq 0 ]; then
    exit "$rc"
fi

failed_list="$dir/Testing/Temporary/LastTestsFailed.log"
failed=0
[ -f "$failed_list" ] && failed=$(grep -c . "$failed_list")
echo "test-asan: the leak check gave up in $crashes process(es) (reports in $reports/gave-up/); $failed test(s) failed"
if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then
    exit "$rc"
fi
if [ "$failed" -gt "$crashes" ]; then
    echo "test-asan: more tests failed than leak checks gave up: those are failures"
    exit 1
fi
if [ "$failed" -gt 0 ]; then
    echo "test-asan: running the failed tests once more for a leak check that finishes"
    (cd "$dir" && ctest --rerun-failed --output-on-failure)
    rc=$?
    sort_reports
    if [ "$findings" -gt 0 ] || [ "$crashes" -gt 0 ]; then
        echo "test-asan: the second run of the failed tests left reports (above, in $reports/)"
        exit 1
    fi
fi
exit "$rc"
