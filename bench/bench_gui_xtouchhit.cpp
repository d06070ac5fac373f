// The device picture's hit test runs on every pointer move: a scan of the
// 66 hot spots for a point, target under 1 us and no allocation.
#include "surface/XTouchPicturePart.h"

#include <benchmark/benchmark.h>

namespace {

void BM_XTouchHitTest(benchmark::State& state)
{
    const QSizeF size(500, 387);
    XTouchPictureHit::all(); // built once, before timing
    double x = 0;
    for (auto _ : state) {
        // Misses scan the whole table: the slowest case.
        x = x > 499 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(XTouchPictureHit::partAt(QPointF(x, 2), size));
        benchmark::DoNotOptimize(XTouchPictureHit::partAt(QPointF(x, 51), size));
    }
}
BENCHMARK(BM_XTouchHitTest);

} // namespace
