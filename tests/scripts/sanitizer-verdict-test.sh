#!/usr/bin/env bash
# The sanitizer verdict ties each report of a leak check that gave up to the
# test whose process (or whose child program) wrote it, runs exactly those
# tests again, and fails on a failed test no such report explains and on a
# report it cannot tie to a test. ctest is a stand-in here that lists four
# tests, runs again the three it knows (as the real one, it finds none of a
# name it does not have and then ends 0) and records what it ran. The
# verdict is called as the Makefile calls it, with the build folder relative
# to the folder it runs in.
#
# A leak of an outside library is left out by tests/sanitizers/leaks.supp
# and one of ours is not: a small program built with AddressSanitizer leaks
# memory of its own, or memory libdb allocated (as libdb does under JACK,
# whose metadata store it is: a stack holding only libdb's __os_malloc), and
# is run with the suite's leak options. Run without the suppressions, each
# leak is reported, so the case judges a leak that is there.
set -euo pipefail
verdict="$1/scripts/sanitizer-verdict.sh"
suppressions="$1/tests/sanitizers/leaks.supp"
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

# The leaking program: `own` leaks from our code, `libdb` through the libdb
# that the JACK library loads.
g++ -g -fsanitize=address -o "$work/leaker" -x c++ - -ldl <<'SOURCE'
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
static void* kept;
__attribute__((noinline)) static void leak(const char* how)
{
    if (!std::strcmp(how, "own")) {
        kept = std::malloc(64);
    } else {
        void* jack = dlopen("libjack.so.0", RTLD_NOW);
        using OsMalloc = int (*)(void*, size_t, void*);
        auto osMalloc = jack ? reinterpret_cast<OsMalloc>(dlsym(jack, "__os_malloc")) : nullptr;
        if (!osMalloc || osMalloc(nullptr, 64, &kept) != 0) {
            std::fprintf(stderr, "no libdb under the JACK library: %s\n", jack ? "no __os_malloc" : dlerror());
            std::exit(3);
        }
    }
    kept = nullptr;
}
int main(int, char** argv) { leak(argv[1]); }
SOURCE
# Runs it leaking $1, its reports into the folder $2 as `make test-asan`
# has every program write them, with the suppressions file $3 (or none).
# A leak check that ran ends it 0, or 1 with a report.
leak_run() {
    local rc=0
    ASAN_OPTIONS="detect_leaks=1:log_path=$2/report" LSAN_OPTIONS="${3:+suppressions=$3:}print_suppressions=0" \
        "$work/leaker" "$1" || rc=$?
    [ "$rc" -le 1 ] || { echo "the program leaking '$1' ended $rc"; exit 1; }
}

# case: reports (name:ledger pid:filter of a leak check that gave up, or
# leak:own / leak:libdb for a run of the leaking program) | failed tests |
# expected exit | expected rerun
cases=(
  'report.11:11:Suite.A report.child-22.23:22:Demos/Run.Pages/0|1:Suite.A 2:Demos/Run.Pages/"XR18"|0|Demos/Run.Pages/"XR18" Suite.A'
  'report.11:11:Suite.A|1:Suite.A 3:Suite.AB|1|'
  'report.child-33.34:-:-|1:Suite.A|1|'
  'report.child-22.23:22:Demos/Run.Pages/0||0|Demos/Run.Pages/"XR18"'
  'report.11:11:Gone.Test|4:Gone.Test|1|'
  'report.11:11:Gone.Test report.child-22.23:22:Demos/Run.Pages/0|2:Demos/Run.Pages/"XR18" 4:Gone.Test|1|Demos/Run.Pages/"XR18"'
  'leak:libdb||0|'
  'leak:own||1|'
)
for c in "${cases[@]}"; do
    IFS='|' read -r reports failed want rerun <<<"$c"
    b="$work/build"
    rm -rf "$b"; mkdir -p "$b/sanitizer" "$b/Testing/Temporary"
    for r in $reports; do
        if [ "${r%%:*}" = leak ]; then
            rm -rf "$work/plain"; mkdir -p "$work/plain"
            leak_run "${r#leak:}" "$work/plain"
            ls "$work/plain"/report.* >/dev/null 2>&1 || { echo "case [$c]: '${r#leak:}' leaked nothing"; exit 1; }
            leak_run "${r#leak:}" "$b/sanitizer" "$suppressions"
            continue
        fi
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
