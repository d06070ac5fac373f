#include "BenchAims.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace BenchAims {
namespace {

std::map<std::string, double>& aims()
{
    static std::map<std::string, double> table;
    return table;
}

std::vector<std::string> missed;
// The fastest repetition of each case that ran, by its function's name.
std::map<std::string, double> fastestOf;
struct Relative {
    std::string name;
    std::string other;
    double ratio;
};
std::vector<Relative>& relatives()
{
    static std::vector<Relative> r;
    return r;
}
// How many figures were held against an aim.
int judgedCount = 0;

const char* program()
{
    return program_invocation_short_name;
}

// The program's name comes before anything it prints, so every line of a
// whole `make bench` run belongs to a named program.
[[maybe_unused]] const bool named = [] {
    std::printf("== %s\n", program());
    std::fflush(stdout);
    return true;
}();

// The unit that reads best for a time of `seconds`: its name and its size.
std::pair<const char*, double> unitFor(double seconds)
{
    if (seconds >= 1)
        return { "s", 1 };
    if (seconds >= 1e-3)
        return { "ms", 1e-3 };
    if (seconds >= 1e-6)
        return { "us", 1e-6 };
    return { "ns", 1e-9 };
}

// Prints the line of a judged aim (to `out` when given, else at once).
void judged(const std::string& what, std::vector<double> runs, double limit, double scale, const char* unit,
            std::string* out = nullptr)
{
    std::sort(runs.begin(), runs.end());
    ++judgedCount;
    const double fastest = runs.front();
    const bool met = fastest < limit;
    if (!met)
        missed.push_back(what);
    const auto at = [&](double v) {
        char text[32];
        std::snprintf(text, sizeof text, v / scale >= 100 ? "%.1f" : "%.3f", v / scale);
        return std::string(text);
    };
    char line[1024];
    if (runs.size() == 1) {
        std::snprintf(line, sizeof line, "  %s: %s %s, one run (aim: under %s %s) %s\n", what.c_str(),
                      at(fastest).c_str(), unit, at(limit).c_str(), unit, met ? "met" : "MISSED");
    } else {
        std::snprintf(line, sizeof line,
                      "  %s: fastest %s %s of %zu runs (spread %s–%s %s, median %s) (aim: under %s %s) %s\n",
                      what.c_str(), at(fastest).c_str(), unit, runs.size(), at(runs.front()).c_str(),
                      at(runs.back()).c_str(), unit, at(runs[runs.size() / 2]).c_str(), at(limit).c_str(), unit,
                      met ? "met" : "MISSED");
    }
    if (out) {
        *out += line;
        return;
    }
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// The console report: the repetitions of a case are summed up by Google
// Benchmark's aggregates, and a case with an aim gets a line that holds its
// fastest repetition against the aim. Its lines are plain text: Google
// Benchmark's colours would put escape codes into every line a terminal, a
// pipe or `make bench` shows (a colour reset even opens the next line), so
// they are only used when the command line asks for them.
class Reporter : public benchmark::ConsoleReporter {
public:
    explicit Reporter(bool colour)
        : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular)
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<double> perIteration;
        std::string name;
        std::string function;
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            // A benchmark that stops with an error has failed whatever its aim.
            if (r.error_occurred) {
                missed.push_back(r.benchmark_name());
                std::printf("  %s: FAILED (%s)\n", r.benchmark_name().c_str(), r.error_message.c_str());
                std::fflush(stdout);
                continue;
            }
            if (r.iterations <= 0)
                continue;
            name = r.benchmark_name();
            function = r.run_name.function_name;
            perIteration.push_back(r.cpu_accumulated_time / double(r.iterations));
        }
        // With repetitions, each run's own line would only repeat what the
        // aggregates and the aim's line say; the aim's line follows the
        // aggregates, which Google Benchmark reports next.
        if (perIteration.size() <= 1 || runs.size() != perIteration.size())
            ConsoleReporter::ReportRuns(runs);
        std::fflush(stdout);
        std::fputs(pending_.c_str(), stdout);
        pending_.clear();
        if (!perIteration.empty())
            fastestOf[function] = *std::min_element(perIteration.begin(), perIteration.end());
        const auto found = aims().find(function);
        if (!perIteration.empty() && found != aims().end()) {
            const auto [unit, scale] = unitFor(found->second);
            judged(name, perIteration, found->second, scale, unit, perIteration.size() > 1 ? &pending_ : nullptr);
        }
        std::fflush(stdout);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::fputs(pending_.c_str(), stdout);
        pending_.clear();
        std::fflush(stdout);
    }

private:
    std::string pending_;
};

bool given(int argc, char** argv, const char* flag)
{
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], flag, std::strlen(flag)) == 0)
            return true;
    }
    return false;
}

// Whether the command line asks for colours ("--benchmark_color=true"; the
// last such argument counts, as in Google Benchmark).
bool colourAsked(int argc, char** argv)
{
    static const char flag[] = "--benchmark_color=";
    bool asked = false;
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], flag, sizeof flag - 1) != 0)
            continue;
        const std::string value = argv[k] + sizeof flag - 1;
        asked = value == "true" || value == "yes" || value == "1";
    }
    return asked;
}

} // namespace

bool add(const char* name, double seconds)
{
    aims()[name] = seconds;
    return true;
}

bool addAgainst(const char* name, const char* other, double ratio)
{
    relatives().push_back(Relative { name, other, ratio });
    return true;
}

void judge(const char* what, const std::vector<double>& runs, double limit, const char* unit)
{
    if (runs.empty()) {
        missed.push_back(what);
        std::printf("  %s: no run finished (aim: under %.3f %s) MISSED\n", what, limit, unit);
        std::fflush(stdout);
        return;
    }
    judged(what, runs, limit, 1.0, unit);
}

void check(const char* what, double figure, double limit, const char* unit)
{
    ++judgedCount;
    const bool met = figure < limit;
    if (!met)
        missed.push_back(what);
    std::printf("  %s: %.3f %s (aim: under %.3f %s) %s\n", what, figure, unit, limit, unit, met ? "met" : "MISSED");
    std::fflush(stdout);
}

namespace {

// A whole number as it is, anything else with two decimals, in the C
// locale's form whatever locale the program's QCoreApplication chose.
std::string figureText(double v)
{
    char text[64];
    const bool whole = v == std::floor(v) && std::fabs(v) < 1e15;
    const auto end = whole ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 0)
                           : std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
    return end.ec == std::errc() ? std::string(text, end.ptr) : std::string("?");
}

void bounded(const char* what, double figure, double limit, const char* unit, bool met, const char* side)
{
    ++judgedCount;
    if (!met)
        missed.push_back(what);
    std::printf("  %s: %s %s (aim: %s %s %s) %s\n", what, figureText(figure).c_str(), unit, side,
                figureText(limit).c_str(), unit, met ? "met" : "MISSED");
    std::fflush(stdout);
}

} // namespace

void atMost(const char* what, double figure, double limit, const char* unit)
{
    bounded(what, figure, limit, unit, figure <= limit, "at most");
}

void atLeast(const char* what, double figure, double limit, const char* unit)
{
    bounded(what, figure, limit, unit, figure >= limit, "at least");
}

int run(int argc, char** argv)
{
    // Every case runs several times unless the command line says how often;
    // a case that cannot repeat (a long memory run) says so itself.
    std::vector<char*> args(argv, argv + argc);
    std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
    if (!given(argc, argv, "--benchmark_repetitions"))
        args.insert(args.begin() + 1, repeat.data());
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    Reporter reporter(colourAsked(argc, argv));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // "A+B" stands for the sum of A's and B's fastest runs; none when one
    // of them did not run.
    const auto total = [](const std::string& names) -> std::optional<double> {
        double sum = 0;
        size_t from = 0;
        for (;;) {
            const size_t plus = names.find('+', from);
            const auto found = fastestOf.find(names.substr(from, plus == std::string::npos ? plus : plus - from));
            if (found == fastestOf.end())
                return std::nullopt;
            sum += found->second;
            if (plus == std::string::npos)
                return sum;
            from = plus + 1;
        }
    };
    for (const Relative& r : relatives()) {
        const std::optional<double> mine = total(r.name);
        const std::optional<double> theirs = total(r.other);
        if (!mine && !theirs)
            continue; // neither side chosen on the command line
        ++judgedCount;
        const std::string what = r.name + " against " + r.other;
        if (!mine || !theirs || *theirs <= 0) {
            // One side alone says nothing about the aim: it was not judged.
            missed.push_back(what);
            std::printf("  %s: %s did not run (aim: at most %.2fx) MISSED\n", what.c_str(),
                        mine ? r.other.c_str() : r.name.c_str(), r.ratio);
            continue;
        }
        const double ratio = *mine / *theirs;
        const bool met = ratio <= r.ratio;
        if (!met)
            missed.push_back(what);
        std::printf("  %s: %.2fx its time, fastest runs (aim: at most %.2fx) %s\n", what.c_str(), ratio, r.ratio,
                    met ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return exitCode();
}

int exitCode()
{
    static bool closed = false;
    if (!closed) {
        closed = true;
        if (missed.empty() && judgedCount == 0) {
            std::printf("== %s: no aims here: its figures are for reading, not judged\n", program());
        } else if (missed.empty()) {
            std::printf("== %s: every aim met (%d judged)\n", program(), judgedCount);
        } else {
            std::string list;
            for (const std::string& m : missed)
                list += (list.empty() ? "" : "; ") + m;
            std::printf("== %s: %zu aim(s) MISSED: %s\n", program(), missed.size(), list.c_str());
        }
        std::fflush(stdout);
    }
    return missed.empty() ? 0 : 1;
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
