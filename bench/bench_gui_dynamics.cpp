// One meter frame of a dynamics page, offscreen on the XR18 demo: a new
// meter store (channel 1's level and compressor reduction change) reaches
// the threshold fader's meter, the gain-reduction bar and its number, and
// the three live canvases are painted into an image. Reports the GUI
// thread's time per frame. The number's 0.1 s limit is lifted by stepping
// the store's clock past it, so every frame draws all three.
//
// The graphs: one meter frame of the transfer graph's dot (the store's level
// changes, the dot's layer is drawn), and a setting change (a threshold or
// key-filter frequency reported by the console) redrawing a 300-pt transfer
// graph and a side-chain graph and painting it.
//
// The gate page: one meter frame of the whole page at its design size (the
// level and the gate's reduction change; the fader's meter, the reduction
// bar and number and the transfer dot are drawn), and a full repaint of the
// page at 1600 x 700.
#include "BenchAims.h"
#include "GuiBench.h"

#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "model/Meters.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/GRMeter.h"
#include "pages/dynamics/SideChainGraph.h"
#include "pages/dynamics/TransferGraph.h"
#include "pages/gate/GatePage.h"
#include "pages/dynamics/ThresholdFader.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>

namespace {

void BM_DynamicsMeterFrame(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    ManualClock clock { 1000.0 };
    MeterHub hub;
    hub.setClock(&clock);
    QWidget window;
    auto* fader = new ThresholdFader(m, { Strip::ch(1), QStringLiteral("/ch/01/dyn/thr"), -60, compTint, 60, 200 },
                                     &window, &hub, &clock);
    auto* gr = new GRMeter({ Strip::ch(1), false, 18, 3, compTint, 200 }, &window, &hub, &clock);
    gr->move(fader->width() + 8, 0);
    window.resize(200, 260);
    window.show();
    QCoreApplication::processEvents();

    Meters store;
    store.adoptProfile(m.profile());
    store.db.assign(80, -40.0f);
    store.dyn.assign(80, 0.0f);
    const size_t dynIndex = size_t(*store.profile.dynMeter(Strip::ch(1), false));
    const std::array<LiveCanvasView*, 3> canvases { fader->meter(), gr->barCanvas(), gr->numberCanvas() };
    QImage image(QSize(60, 260) * window.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(window.devicePixelRatioF());
    int k = 0;
    for (auto _ : state) {
        clock.advance(0.11);
        ++k;
        store.at = store.dynAt = clock.now();
        store.db[0] = -40.0f + float(k % 40);
        store.dyn[dynIndex] = -float(k % 18) - 0.5f;
        hub.refresh(store);
        // The paint a window repaint would make of the three canvases.
        QPainter painter(&image);
        for (LiveCanvasView* canvas : canvases)
            canvas->QWidget::render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TransferDotFrame(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    ManualClock clock { 1000.0 };
    MeterHub hub;
    hub.setClock(&clock);
    QWidget window;
    auto* graph = new TransferGraph(m, Strip::ch(1), false, &window, &hub, &clock);
    graph->resize(300, 300);
    window.resize(300, 300);
    window.show();
    QCoreApplication::processEvents();

    Meters store;
    store.adoptProfile(m.profile());
    store.db.assign(80, -40.0f);
    QImage image(QSize(300, 300) * window.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(window.devicePixelRatioF());
    int k = 0;
    for (auto _ : state) {
        clock.advance(0.05);
        ++k;
        store.at = clock.now();
        store.db[0] = -50.0f + float(k % 40);
        hub.refresh(store);
        QPainter painter(&image);
        graph->overlay()->QWidget::render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}

// A reported setting change: the graph redraws its picture and paints it.
template<class Graph>
void settingChange(benchmark::State& state, Graph* graph, MixerModel& m, const QString& address, QSize size)
{
    graph->resize(size);
    graph->show();
    QCoreApplication::processEvents();
    QImage image(size * graph->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(graph->devicePixelRatioF());
    int k = 0;
    for (auto _ : state) {
        ++k;
        m.apply({ { address, OSC::Arg::f(0.2f + 0.01f * float(k % 50)) } });
        QCoreApplication::sendPostedEvents();
        QPainter painter(&image);
        graph->render(&painter);
    }
    state.counters["redraws"] = double(graph->rebuilds());
    state.SetItemsProcessed(state.iterations());
}

void BM_TransferSettingChange(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    m.apply({ { QStringLiteral("/ch/01/gate/on"), OSC::Arg::i(1) } });
    TransferGraph graph(m, Strip::ch(1), true);
    settingChange(state, &graph, m, QStringLiteral("/ch/01/gate/thr"), QSize(300, 300));
}

void BM_SideChainSettingChange(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    m.apply({ { QStringLiteral("/ch/01/gate/filter/on"), OSC::Arg::i(1) } });
    SideChainGraph graph(m, QStringLiteral("/ch/01/gate/"), gateTint);
    settingChange(state, &graph, m, QStringLiteral("/ch/01/gate/filter/f"), QSize(300, 180));
}

void BM_GatePageMeterFrame(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    ManualClock clock { 1000.0 };
    MeterHub hub;
    hub.setClock(&clock);
    GatePage page(m, Strip::ch(1), nullptr, &hub);
    page.resize(848, 289);
    page.show();
    QCoreApplication::processEvents();

    Meters store;
    store.adoptProfile(m.profile());
    store.db.assign(80, -40.0f);
    store.dyn.assign(80, 0.0f);
    const size_t dynIndex = size_t(*store.profile.dynMeter(Strip::ch(1), true));
    const std::array<LiveCanvasView*, 4> canvases { page.threshold()->meter(), page.reduction()->barCanvas(),
                                                    page.reduction()->numberCanvas(), page.transfer()->overlay() };
    QImage image(QSize(300, 300) * page.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(page.devicePixelRatioF());
    int k = 0;
    for (auto _ : state) {
        clock.advance(0.11);
        ++k;
        store.at = store.dynAt = clock.now();
        store.db[0] = -40.0f + float(k % 40);
        store.dyn[dynIndex] = -float(k % 60) - 0.5f;
        hub.refresh(store);
        QPainter painter(&image);
        for (LiveCanvasView* canvas : canvases)
            canvas->QWidget::render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GatePageRepaint(benchmark::State& state)
{
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    GatePage page(m, Strip::ch(1));
    page.resize(1600, 700);
    page.show();
    QCoreApplication::processEvents();
    QImage image(QSize(1600, 700) * page.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(page.devicePixelRatioF());
    for (auto _ : state) {
        QPainter painter(&image);
        page.render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_DynamicsMeterFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
DORVEL_AIM(BM_DynamicsMeterFrame, 200e-6);
BENCHMARK(BM_TransferDotFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
DORVEL_AIM(BM_TransferDotFrame, 100e-6);
BENCHMARK(BM_TransferSettingChange)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
DORVEL_AIM(BM_TransferSettingChange, 2e-3);
BENCHMARK(BM_SideChainSettingChange)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
DORVEL_AIM(BM_SideChainSettingChange, 1e-3);
BENCHMARK(BM_GatePageMeterFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
DORVEL_AIM(BM_GatePageMeterFrame, 300e-6);
BENCHMARK(BM_GatePageRepaint)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
DORVEL_AIM(BM_GatePageRepaint, 8e-3);
