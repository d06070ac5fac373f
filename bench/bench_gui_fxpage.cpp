// The FX page on the GUI thread: one meter frame of the four X32 slot
// columns in the page viewport as the program shows them (target under 1 ms:
// every FX meter changes, the hub pushes the store, the changed bars are
// painted), with the demo's effects and with the heaviest rack face (the
// dual combinator) in every column, and a hit in the rack-thumbnail cache
// (target under 10 µs).
#include "BenchAims.h"
#include "GuiBench.h"

#include "controls/meters/MeterHub.h"
#include "fx/FXTable.h"
#include "model/Meters.h"
#include "pages/fx/FXPage.h"
#include "pages/fx/FXThumbCache.h"
#include "runtime/Clock.h"
#include "shell/PageViewport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

void BM_FXPageX32MeterFrame(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("X32"));
    MixerModel& m = *demo.model;
    if (state.range(0)) {
        for (int slot = 1; slot <= 4; ++slot) {
            for (int v = 0; v < 100; ++v) {
                const std::optional<FXType> t = m.profile().fxType(slot, v);
                if (t && t->id == QLatin1String("CMB2")) {
                    m.apply({ { FXTable::typeAddress(slot), OSC::Arg::i(v) } });
                    for (size_t p = 1; p <= t->params.size(); ++p)
                        m.apply({ { FXTable::par(slot, int64_t(p)),
                                    t->params[p - 1].isList() ? OSC::Arg::i(1) : OSC::Arg::f(0.4f) } });
                    break;
                }
            }
        }
    }
    ManualClock clock(100);
    MeterHub& hub = MeterHub::shared();
    hub.setClock(&clock);
    auto* page = new FXPage(m);
    const QSize size(1400, 700);
    PageViewport viewport(QSizeF(size), 1.0, page);
    viewport.resize(size);
    viewport.show();
    QApplication::processEvents();
    Meters meters;
    meters.profile = m.profile();
    meters.fx.assign(size_t(meters.profile.fxSlots) * 14, -30.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-3, 3);
    for (auto _ : state) {
        clock.advance(0.05);
        for (float& v : meters.fx)
            v = std::clamp(v + step(random), -70.0f, 3.0f);
        meters.fxAt = clock.now();
        hub.refresh(meters);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    hub.setClock(nullptr);
}
BENCHMARK(BM_FXPageX32MeterFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_FXPageX32MeterFrame, 1e-3);

void BM_FXThumbCacheHit(benchmark::State& state)
{
    FXThumbCache::reset();
    FXThumbCache::setRenderer([](QWidget*) -> std::optional<QImage> {
        QImage image(560, 180, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        return image;
    });
    const QString key = FXThumbCache::key(QStringLiteral("dorvel"), QStringLiteral("HALL"), 90, 280,
                                          { 0.5, 0.25, 0.75, 1, 0, 0.5, 0.3, 0.2, 0.1, 0.9, 0.4, 0.6 });
    QWidget view;
    FXThumbCache::render(key, &view);
    for (auto _ : state)
        benchmark::DoNotOptimize(FXThumbCache::get(key));
    if (!FXThumbCache::contains(key))
        state.SkipWithError("the picture was not kept");
    FXThumbCache::setRenderer({});
    FXThumbCache::reset();
}
BENCHMARK(BM_FXThumbCacheHit)->Unit(benchmark::kMicrosecond);
DORVEL_AIM(BM_FXThumbCacheHit, 10e-6);

} // namespace
