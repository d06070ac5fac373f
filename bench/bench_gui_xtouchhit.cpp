// The device picture's hit test runs on every pointer move: a scan of the
// 66 hot spots for a point, target under 1 us and no allocation.
#include "BenchAims.h"
#include "surface/XTouchPicturePart.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Every allocation of the program is counted, so the loop can show that the
// hit test makes none.
std::atomic<long> xtouchHitAllocations{0};

} // namespace

void* operator new(std::size_t size)
{
    xtouchHitAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_XTouchHitTest(benchmark::State& state)
{
    const QSizeF size(500, 387);
    XTouchPictureHit::all(); // built once, before timing
    double x = 0;
    long calls = 0;
    const long before = xtouchHitAllocations.load();
    for (auto _ : state) {
        // Misses scan the whole table: the slowest case.
        x = x > 499 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(XTouchPictureHit::partAt(QPointF(x, 2), size));
        benchmark::DoNotOptimize(XTouchPictureHit::partAt(QPointF(x, 51), size));
        calls += 2;
    }
    const long allocations = xtouchHitAllocations.load() - before;
    // Two hit tests an iteration: the time of one is half the iteration's.
    state.counters["hit_tests"] = benchmark::Counter(double(calls));
    state.counters["allocations"] = benchmark::Counter(double(allocations));
}
BENCHMARK(BM_XTouchHitTest);
DORVEL_AIM(BM_XTouchHitTest, 1e-6);

} // namespace
