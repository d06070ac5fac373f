// Cost of the EQ views: a spectrogram taking in a new RTA frame.
#include "pages/eq/Spectrogram.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_SpectrogramPush(benchmark::State& state)
{
    Spectrogram s;
    Spectrogram::Frame f { 1, std::vector<float>(100, -40) };
    for (auto _ : state) {
        f.at += 0.05;
        f.rta[0] = float(-40 + std::fmod(f.at, 10));
        benchmark::DoNotOptimize(s.push(f));
    }
}
BENCHMARK(BM_SpectrogramPush)->Unit(benchmark::kMicrosecond);

} // namespace
