#include "BenchAims.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>

namespace BenchAims {
namespace {

std::map<std::string, double>& aims()
{
    static std::map<std::string, double> table;
    return table;
}

bool missed = false;

// A figure in the unit that reads best beside its aim.
std::string shown(double seconds)
{
    char text[64];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    return text;
}

// The console report, with a line for each run that has an aim.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            // A benchmark that stops with an error has failed whatever its aim.
            if (r.error_occurred) {
                missed = true;
                std::fprintf(stdout, "  %s: FAILED (%s)\n", r.benchmark_name().c_str(), r.error_message.c_str());
                std::fflush(stdout);
                continue;
            }
            if (r.iterations <= 0)
                continue;
            std::string name = r.run_name.function_name;
            const auto found = aims().find(name);
            if (found == aims().end())
                continue;
            const double perIteration = r.cpu_accumulated_time / double(r.iterations);
            const bool met = perIteration < found->second;
            missed = missed || !met;
            std::fprintf(stdout, "  %s: %s (aim: under %s) %s\n", r.benchmark_name().c_str(), shown(perIteration).c_str(),
                         shown(found->second).c_str(), met ? "met" : "MISSED");
            std::fflush(stdout);
        }
    }
};

} // namespace

bool add(const char* name, double seconds)
{
    aims()[name] = seconds;
    return true;
}

void check(const char* what, double figure, double limit, const char* unit)
{
    const bool met = figure < limit;
    missed = missed || !met;
    std::printf("  %s: %.3f %s (aim: under %.3f %s) %s\n", what, figure, unit, limit, unit, met ? "met" : "MISSED");
    std::fflush(stdout);
}

int run(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return exitCode();
}

int exitCode()
{
    return missed ? 1 : 0;
}

long residentKB()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace BenchAims
