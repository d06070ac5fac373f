// Response curve of a full bus EQ (six bands plus a 24 dB/oct low cut) along
// a 400-point axis: what an EQ drawing recomputes every time it paints.
#include "eq/EQCore.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<EQCore::Coef> busChain()
{
    const EQCore::Band bands[] = {
        {1, 80, 3, 0.7}, {2, 250, -4, 2}, {3, 800, 2, 1.4}, {2, 2500, -6, 6}, {2, 6000, 3, 1}, {4, 12000, 2, 0.7},
    };
    std::vector<EQCore::Coef> chain = EQCore::lowCut(60, 24, EQCore::sampleRate);
    for (const EQCore::Band& b : bands)
        chain.push_back(EQCore::coef(b, EQCore::sampleRate));
    return chain;
}

void BM_EQCurve400(benchmark::State& state)
{
    const auto chain = busChain();
    const EQCore::Table points = EQCore::table(399, 1); // x = 0…399: 400 points
    std::vector<double> out;
    for (auto _ : state) {
        EQCore::curve(chain, *points, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(points->size()));
}
BENCHMARK(BM_EQCurve400);

// The same with the coefficients rebuilt and the cached axis looked up each
// time, as a drawing does when band values change.
void BM_EQCurve400Rebuilt(benchmark::State& state)
{
    for (auto _ : state) {
        const auto chain = busChain();
        const EQCore::Table points = EQCore::table(399, 1);
        benchmark::DoNotOptimize(EQCore::curve(chain, *points));
    }
}
BENCHMARK(BM_EQCurve400Rebuilt);

} // namespace
