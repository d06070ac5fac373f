// One meter frame of the mixer overview of an X32, offscreen, with the All
// bank mounted (every strip of the console a column): every level and
// gain-reduction meter of the store changes, the hub pushes the store to the
// live cells on screen, and what they marked is painted. Reports GUI-thread
// time per frame and the area repainted; the target is under 2 ms.
#include "BenchAims.h"
#include "GuiBench.h"

#include "controls/meters/MeterHub.h"
#include "model/BankScroll.h"
#include "model/Meters.h"
#include "pages/mixer/MixerOverviewPage.h"
#include "pages/mixer/X32Overview.h"
#include "runtime/Clock.h"
#include "strips/X32Row.h"

#include <QApplication>
#include <QPaintEvent>

#include <benchmark/benchmark.h>

#include <random>

namespace {

void overviewMeterFrame(benchmark::State& state, QSize size)
{
    GuiBench::DemoConsole demo(QStringLiteral("X32"));
    MixerModel& m = *demo.model;
    BankScroll::shared().reset();
    m.setBank(X32Bank::all());
    ManualClock clock;
    MeterHub hub;
    hub.setClock(&clock);
    MixerOverviewPage page(m, nullptr, &hub);
    page.resize(size);
    page.show();
    QApplication::processEvents();
    if (auto* form = qobject_cast<X32Overview*>(page.content())) {
        while (form->row()->mountNext()) {
        }
    }
    QApplication::processEvents();

    Meters meters;
    meters.profile = m.profile();
    meters.db.assign(73, -30);
    meters.dyn.assign(88, -3);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-3, 3);
    GuiBench::PaintArea painted;
    for (auto _ : state) {
        clock.advance(0.05);
        for (float& v : meters.db)
            v = std::clamp(v + step(random), -70.0f, 3.0f);
        for (float& v : meters.dyn)
            v = std::clamp(v + step(random), -20.0f, 0.0f);
        meters.at = meters.dynAt = clock.now();
        hub.refresh(meters);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    state.counters["repaint_px"] = benchmark::Counter(painted.area, benchmark::Counter::kAvgIterations);
    BankScroll::shared().reset();
}

void BM_OverviewX32AllMeterFrame(benchmark::State& s) { overviewMeterFrame(s, QSize(1400, 700)); }

} // namespace

BENCHMARK(BM_OverviewX32AllMeterFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_OverviewX32AllMeterFrame, 2e-3);
