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
# The process then ends with an error although nothing was checked: a test
# program fails its test, a program a test started (Dorvel, dorvel-mcp)
# ends 1 and the test that ran it reads that as a failed run. The helper
# also crashes, in the same process every time, where the runtime recorded
# a thread's dynamic TLS at a range that is no memory ("DTLS … at
# 0x…8338-0x…"; it comes and goes with the layout of the program and
# where its reports go). The second run below therefore does not have the
# runtime intercept __tls_get_addr: no dynamic TLS range is recorded, the
# check finishes, and what it loses can only add reports (memory reachable
# only through a library's thread-locals would show as a leak), never hide
# one.
#
# Each such report is tied to the test it came from: a test program notes
# its gtest filter in sanitizer/ledger.<pid>, and the programs it starts
# write their reports as report.child-<its pid>.<their pid>; the filter
# names the ctest entry. Exactly those tests run once more, so that each
# gets a leak check that finishes. A test that failed with no such report
# tied to it, a report that cannot be tied to a test, a report of any kind
# from the second run or a test failing again fails the run, and so does a
# second run that ran fewer tests than were tied (ctest finding none of
# them ends 0).
set -u
# The folder is used from inside itself (cd "$dir" before ctest), so a
# relative one, as the Makefile passes, is made absolute first.
dir=$(cd "$1" && pwd) || { echo "test-asan: no build folder '$1'"; exit 1; }
rc=$2
reports="$dir/sanitizer"

gave_up() {
    grep -q 'LeakSanitizer has encountered a fatal error' "$1" \
        && ! grep -q -E 'ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected memory leaks|runtime error' "$1"
}

# The pid of the test program a report came from: its own, or that of the
# test program that started it.
test_pid() {
    local name=${1##*/}
    name=${name#report.}
    case $name in
        child-*) name=${name#child-}; echo "${name%%.*}" ;;
        *) echo "$name" ;;
    esac
}

# The ctest entries whose command runs a test program with the gtest filter
# $1, one a line. The suite's listing is asked for once.
listing="$reports/ctest-listing"
ctest_names() {
    [ -s "$listing" ] || (cd "$dir" && ctest -N -V 2>/dev/null) > "$listing"
    awk -v want="\"--gtest_filter=$1\"" '
        /^[0-9]+: Test command: / { n = $1; sub(":", "", n); command[n] = $0; next }
        /^ +Test +#[0-9]+: / {
            n = $0; sub(/^ +Test +#/, "", n); name = n; sub(/:.*/, "", n); sub(/^[0-9]+: /, "", name)
            if (index(command[n] " ", want " ") > 0) print name
        }' "$listing"
}

# Prints the reports and sorts them; sets findings, gave_up_reports and the
# tied tests (one a line, in the file $tied).
tied="$reports/tied-tests"
sort_reports() {
    findings=0
    gave_up_reports=0
    : > "$tied"
    for f in "$reports"/report.*; do
        [ -e "$f" ] || continue
        echo "== $f"
        cat "$f"
        if ! gave_up "$f"; then
            findings=$((findings + 1))
            continue
        fi
        gave_up_reports=$((gave_up_reports + 1))
        mkdir -p "$reports/gave-up"
        mv "$f" "$reports/gave-up/"
        local pid filter names
        pid=$(test_pid "$f")
        filter=
        [ -f "$reports/ledger.$pid" ] && filter=$(head -n 1 "$reports/ledger.$pid")
        names=
        [ -n "$filter" ] && names=$(ctest_names "$filter")
        if [ -z "$names" ]; then
            echo "test-asan: ${f##*/}: the leak check gave up in a process no test can be named for: a failure"
            findings=$((findings + 1))
            continue
        fi
        while IFS= read -r name; do
            echo "test-asan: ${f##*/}: the leak check gave up in a process of test '$name'; it runs again"
            echo "$name" >> "$tied"
        done <<< "$names"
    done
    sort -u -o "$tied" "$tied"
}

# An anchored ctest pattern for the names in $tied.
pattern() {
    local alternatives=
    while IFS= read -r name; do
        alternatives="$alternatives${alternatives:+|}$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
    done < "$tied"
    printf '^(%s)$' "$alternatives"
}

sort_reports
if [ "$findings" -gt 0 ]; then
    echo "test-asan: the sanitizers found faults (reports above, in $reports/)"
    exit 1
fi
if [ "$gave_up_reports" -eq 0 ]; then
    exit "$rc"
fi

failed_list="$dir/Testing/Temporary/LastTestsFailed.log"
untied=
if [ -f "$failed_list" ]; then
    # Lines are "<number>:<name>".
    while IFS= read -r line; do
        name=${line#*:}
        grep -qxF -- "$name" "$tied" || untied="$untied '$name'"
    done < "$failed_list"
fi
if [ "$rc" -ne 0 ] && [ ! -s "$failed_list" ]; then
    exit "$rc"
fi
if [ -n "$untied" ]; then
    echo "test-asan: these tests failed with no leak check that gave up in them: those are failures:$untied"
    exit 1
fi
echo "test-asan: the leak check gave up in $gave_up_reports process(es) (reports in $reports/gave-up/); running their tests once more for a leak check that finishes"
wanted=$(wc -l < "$tied")
second="$reports/second-run"
(cd "$dir" && ASAN_OPTIONS="${ASAN_OPTIONS:-}:intercept_tls_get_addr=0" ctest -R "$(pattern)" --output-on-failure) 2>&1 \
    | tee "$second"
rc=${PIPESTATUS[0]}
ran=$(sed -n 's/.*tests\{0,1\} failed out of \([0-9][0-9]*\).*/\1/p' "$second" | tail -n 1)
if [ -z "$ran" ] || [ "$ran" -lt "$wanted" ]; then
    echo "test-asan: the second run ran ${ran:-no} test(s) of the $wanted tied to a leak check that gave up: a failure"
    exit 1
fi
sort_reports
if [ "$findings" -gt 0 ] || [ "$gave_up_reports" -gt 0 ]; then
    echo "test-asan: the second run of those tests left reports (above, in $reports/)"
    exit 1
fi
exit "$rc"
