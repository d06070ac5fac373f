#pragma once

#include <vector>

// Aims of the benchmarks. A benchmark with an aim declares it beside its
// registration (DORVEL_AIM); the programs' main() runs them through `run`,
// whose report prints each aim beside its figure, and a missed aim makes the
// program, and so `make bench`, fail. Timed tools with their own main()
// call `judge` (times) or `check` (memory) for each figure that has an aim
// and return `exitCode()`.
//
// A time is judged on what the program can do, not on what else the machine
// was doing: each timed case runs `repetitions` times and the fastest run is
// held against the aim (and the runs are CPU time of the thread that does
// the work wherever the figure allows), with the spread of the runs printed
// beside it. Memory figures are checked as they are.
//
// Every program linking this names itself ("== bench_name") before anything
// else it prints, and ends with a line that says whether its aims held, or
// that it judged none.
namespace BenchAims {

// How many times each timed case runs (Google Benchmark's repetitions,
// unless --benchmark_repetitions says otherwise).
constexpr int repetitions = 5;

// The benchmark called `name` (without its "/argument" suffix) takes under
// `seconds` of CPU time per iteration (the benchmark thread's; the GUI
// benchmarks' figures are the GUI thread's time) in its fastest repetition.
bool add(const char* name, double seconds);

// The benchmark `name` takes at most `ratio` times what the benchmark
// `other` takes (both in the same program, fastest repetition against
// fastest repetition): an aim held against another implementation of the
// same work, measured side by side on the same machine. Either may be a
// sum, "A+B+C", so that a mix of cases decides rather than one tiny one.
bool addAgainst(const char* name, const char* other, double ratio);

// Prints "what: fastest F unit of N (spread lo–hi, median M) (aim: under
// limit unit) met|MISSED" and remembers a miss: the fastest of `runs` is
// held against `limit`.
void judge(const char* what, const std::vector<double>& runs, double limit, const char* unit);

// Prints "what figure unit (aim: under limit unit) met|MISSED" and
// remembers a miss; for figures that are not times (memory).
void check(const char* what, double figure, double limit, const char* unit);

// Prints "what: figure unit (aim: at most limit unit) met|MISSED" and
// remembers a miss; for counts whose limit is itself allowed (a bound of
// reads in one second, no cell left differing).
void atMost(const char* what, double figure, double limit, const char* unit);
// Prints "what: figure unit (aim: at least limit unit) met|MISSED" and
// remembers a miss; for figures that must reach their limit (a share).
void atLeast(const char* what, double figure, double limit, const char* unit);

// Runs the benchmarks chosen on the command line; 1 when an aim was missed
// or the arguments were wrong, else 0.
int run(int argc, char** argv);

// 1 once any aim was missed; prints the program's closing line.
int exitCode();

// What timed tools measure: the process's resident set in kB (from
// /proc/self/status; -1 when unreadable) and the calling thread's CPU time.
long residentKB();
double threadSeconds();

} // namespace BenchAims

#define DORVEL_AIM(name, seconds) [[maybe_unused]] static const bool name##Aim = BenchAims::add(#name, seconds)
#define DORVEL_AIM_AGAINST(tag, names, others, ratio)                                                             \
    [[maybe_unused]] static const bool tag##AimAgainst = BenchAims::addAgainst(names, others, ratio)
