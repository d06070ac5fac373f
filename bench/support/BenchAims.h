#pragma once

// Aims of the benchmarks. A benchmark with an aim declares it beside its
// registration (DORVEL_AIM); the programs' main() runs them through `run`,
// whose report prints each aim beside its figure, and a missed aim makes the
// program, and so `make bench`, fail. Timed tools with their own main()
// call `check` for each figure that has an aim and return `exitCode()`.
namespace BenchAims {

// The benchmark called `name` (without its "/argument" suffix) takes under
// `seconds` of CPU time per iteration. The GUI benchmarks' figures are the
// GUI thread's time, which the process's CPU time is while nothing else runs.
bool add(const char* name, double seconds);

// Prints "what figure unit (aim: under limit unit) met|MISSED" and
// remembers a miss.
void check(const char* what, double figure, double limit, const char* unit);

// Runs the benchmarks chosen on the command line; 1 when an aim was missed
// or the arguments were wrong, else 0.
int run(int argc, char** argv);

// 1 once any aim was missed.
int exitCode();

// What timed tools measure: the process's resident set in kB (from
// /proc/self/status; -1 when unreadable) and the calling thread's CPU time.
long residentKB();
double threadSeconds();

} // namespace BenchAims

#define DORVEL_AIM(name, seconds) [[maybe_unused]] static const bool name##Aim = BenchAims::add(#name, seconds)
