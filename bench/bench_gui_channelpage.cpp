// One meter frame of channel 1's page, offscreen: the channel's level and
// its gate and compressor reductions change each frame, the hub pushes the
// store, the two transfer dots and the two gain-reduction meters read and
// draw, and the repainted area is painted. Reports GUI-thread time per
// frame and the canvas area redrawn, for the page on its own window
// ("Page") and inside the page viewport as the program shows it
// ("InViewport": the viewport's one scene item unites the two dynamics
// cards' changes into one rectangle, which repaints the EQ card between
// them). XR18 and X32 at 1400 x 700.
#include "BenchAims.h"
#include "GuiBench.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "model/Meters.h"
#include "pages/channel/ChSection.h"
#include "pages/channel/ChannelDetailPage.h"
#include "runtime/Clock.h"
#include "shell/PageViewport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

void channelFrame(benchmark::State& state, const QString& model, bool inViewport)
{
    GuiBench::DemoConsole demo(model);
    MixerModel& m = *demo.model;
    // Both processors on, so both curves carry a dot worth moving.
    m.setInt(QStringLiteral("/ch/01/gate/on"), 1);
    m.setInt(QStringLiteral("/ch/01/dyn/on"), 1);
    ManualClock clock;
    MeterHub hub;
    hub.setClock(&clock);
    const QSize size(1400, 700);
    auto* page = new ChannelDetailPage(m, Strip::ch(1), nullptr, &hub, &clock);
    std::unique_ptr<QWidget> window;
    if (inViewport) {
        auto* viewport = new PageViewport(QSizeF(size), 1.0, page);
        window.reset(viewport);
    } else {
        window.reset(page);
    }
    window->resize(size);
    window->show();
    QApplication::processEvents();

    Meters meters;
    meters.adoptProfile(m.profile());
    const bool x32 = m.profile().isX32();
    meters.db.assign(x32 ? 73 : 40, -30);
    meters.dyn.assign(x32 ? 88 : 40, -3);
    const size_t level = size_t(m.profile().meter(Strip::ch(1)).value_or(0));
    QList<LiveCanvasView*> canvases;
    for (ChSection* card : page->cards())
        canvases += card->findChildren<LiveCanvasView*>();
    std::vector<int> renders(size_t(canvases.size()), 0);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-3, 3);
    double area = 0;
    for (auto _ : state) {
        clock.advance(0.05);
        meters.db[level] = std::clamp(meters.db[level] + step(random), -70.0f, 0.0f);
        for (float& v : meters.dyn)
            v = std::clamp(v + step(random), -20.0f, 0.0f);
        meters.at = meters.dynAt = clock.now();
        hub.refresh(meters);
        for (qsizetype k = 0; k < canvases.size(); ++k) {
            if (canvases[k]->renders() == renders[size_t(k)])
                continue;
            renders[size_t(k)] = canvases[k]->renders();
            for (const QRect& r : canvases[k]->lastDirty())
                area += double(r.width()) * r.height();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    state.counters["repaint_px"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
    // The page goes before the model it was built on.
    window.reset();
}

void BM_ChannelPageXR18(benchmark::State& s) { channelFrame(s, QStringLiteral("XR18"), false); }
void BM_ChannelPageX32(benchmark::State& s) { channelFrame(s, QStringLiteral("X32"), false); }
void BM_ChannelPageXR18InViewport(benchmark::State& s) { channelFrame(s, QStringLiteral("XR18"), true); }

} // namespace

BENCHMARK(BM_ChannelPageXR18)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_ChannelPageXR18, 0.3e-3);
BENCHMARK(BM_ChannelPageX32)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_ChannelPageX32, 0.3e-3);
BENCHMARK(BM_ChannelPageXR18InViewport)->Unit(benchmark::kMillisecond)->MinTime(0.5);
DORVEL_AIM(BM_ChannelPageXR18InViewport, 0.3e-3);
