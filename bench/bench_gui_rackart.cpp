// Rack art on the GUI thread: decoding one 2400 x 600 atlas picture at the
// small tier (a 640-pixel thumbnail straight from the file, target under
// 30 ms), and asking for an atlas already in the cache (target under 2 us).
#include "BenchAims.h"
#include "RackArtMaker.h"

#include "rack/FXArt.h"
#include "rack/RackResources.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A drawn root with one 2400 x 600 atlas, mapped for HALL.
struct RackBenchRoot {
    RackBenchRoot()
    {
        RackArtMaker::Face face;
        face.name = QStringLiteral("bench");
        face.title = QStringLiteral("BENCH");
        face.knobs = { { 100, 60, 14 }, { 200, 60, 14 }, { 300, 60, 14 } };
        ok = dir.isValid() && RackArtMaker::writeAtlas(dir.path(), face)
            && RackArtMaker::writeJson(dir.path() + QStringLiteral("/fx/map.json"), QJsonObject { { "HALL", "bench" } });
        RackResources::setRoot(dir.path());
    }
    ~RackBenchRoot() { RackResources::setRoot(QString()); }
    QTemporaryDir dir;
    bool ok = false;
};

void BM_SmallTierAtlasDecode(benchmark::State& state)
{
    RackBenchRoot root;
    if (!root.ok) {
        state.SkipWithError("could not draw the atlas");
        return;
    }
    const QString file = root.dir.path() + QStringLiteral("/fxart/bench.jpg");
    for (auto _ : state) {
        const QImage thumbnail = RackResources::decode(file, FXArt::smallPixels);
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(BM_SmallTierAtlasDecode)->Unit(benchmark::kMillisecond);
DORVEL_AIM(BM_SmallTierAtlasDecode, 30e-3);

void BM_CachedFXArtOf(benchmark::State& state)
{
    RackBenchRoot root;
    if (!root.ok || !FXArt::of(QStringLiteral("HALL"), FXArt::Tier::small)) {
        state.SkipWithError("no atlas");
        return;
    }
    const QString id = QStringLiteral("HALL");
    for (auto _ : state)
        benchmark::DoNotOptimize(FXArt::of(id, FXArt::Tier::small));
}
BENCHMARK(BM_CachedFXArtOf)->Unit(benchmark::kMicrosecond);
DORVEL_AIM(BM_CachedFXArtOf, 2e-6);

} // namespace
