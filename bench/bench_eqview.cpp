// GUI-thread cost of the EQ views, offscreen: a spectrogram taking in a new
// RTA frame, one live frame of the EQ curve (RTA bars, or a spectrogram row
// with its picture scaled on a worker)
// at 1000 × 400 with its picture above it, a rebuild of that picture, and
// one RTA frame of channel 1's EQ page (1280 × 560) in its page viewport.
#include "BenchAims.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/MeterHub.h"
#include "feedback/FeedbackCore.h"
#include "model/MixerModel.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/EQCurve.h"
#include "pages/eq/EQPage.h"
#include "pages/eq/Spectrogram.h"
#include "shell/PageViewport.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_eqview";
    static char* argv[] = { name, nullptr };
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// An offline model with a bus's six bands and channel 1's four bands and low cut heard.
struct Scene {
    Scene()
    {
        app();
        MixerModel::Options o;
        o.createLink = false;
        o.timers = false;
        m = std::make_unique<MixerModel>(std::move(o));
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Bench"), QStringLiteral("XR18"), QStringLiteral("1.0") };
        m->handleStatus(MixerModel::Status::syncing, info);
        m->handleStatus(MixerModel::Status::connected, info);
        MixerModel::Values v;
        for (const Strip& s : { Strip::bus(1), Strip::ch(1) }) {
            for (int n = 1; n <= s.eqBands(); ++n) {
                const QString q = s.base() + QStringLiteral("/eq/%1/").arg(n);
                v.emplace_back(q + "type", OSC::Arg::i(n == 1 ? 1 : 2));
                v.emplace_back(q + "f", OSC::Arg::f(0.15f * n));
                v.emplace_back(q + "g", OSC::Arg::f(0.3f + 0.07f * n));
                v.emplace_back(q + "q", OSC::Arg::f(0.45f));
            }
            v.emplace_back(s.base() + "/eq/on", OSC::Arg::i(1));
        }
        v.emplace_back(QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(1));
        v.emplace_back(QStringLiteral("/ch/01/preamp/hpf"), OSC::Arg::f(0.3f));
        m->apply(v);
        hub.attach(*m);
    }
    // A fresh RTA frame, different from the last.
    void frame()
    {
        ++k;
        Meters& meters = m->meters();
        meters.rta.resize(100);
        for (int i = 0; i < 100; ++i)
            meters.rta[size_t(i)] = float(-70 + 30 * std::sin(0.13 * i + 0.7 * k));
        meters.rtaAt = m->now();
    }
    std::unique_ptr<MixerModel> m;
    MeterHub hub;
    EQBandPower power { nullptr };
    int k = 0;
};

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

// One live frame: the overlay draws and the window repaints what changed.
void curveFrame(benchmark::State& state, bool spec)
{
    Scene scene;
    EQCurve curve(*scene.m, Strip::bus(1), nullptr, &scene.hub, &scene.power);
    curve.setOverlay(true, spec);
    curve.resize(1000, 400);
    curve.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        scene.frame();
        scene.hub.refresh(scene.m->meters());
        // A spectrogram row is scaled on a worker and drawn when delivered.
        curve.settle();
        curve.repaint(LiveCanvasView::repaintArea(curve.overlay()->lastDirty()));
    }
}
void BM_EQCurveRTAFrame(benchmark::State& state)
{
    curveFrame(state, false);
}
void BM_EQCurveSpectrogramFrame(benchmark::State& state)
{
    curveFrame(state, true);
}
BENCHMARK(BM_EQCurveRTAFrame)->Unit(benchmark::kMillisecond);
DORVEL_AIM(BM_EQCurveRTAFrame, 0.3e-3);
BENCHMARK(BM_EQCurveSpectrogramFrame)->Unit(benchmark::kMillisecond);
DORVEL_AIM(BM_EQCurveSpectrogramFrame, 0.3e-3);

// The curve's picture rebuilt after a band value changed (6 bands, then 4
// bands and the low cut): CPU time is the GUI thread's, real time includes
// the worker painting the picture.
void curveRebuild(benchmark::State& state, const Strip& strip)
{
    Scene scene;
    EQCurve curve(*scene.m, strip, nullptr, &scene.hub, &scene.power);
    curve.setOverlay(false, false);
    curve.resize(1000, 400);
    curve.show();
    QCoreApplication::processEvents();
    float g = 0.5f;
    const QString address = strip.base() + QStringLiteral("/eq/2/g");
    for (auto _ : state) {
        g = g > 0.6f ? 0.4f : g + 0.01f;
        scene.m->apply({ { address, OSC::Arg::f(g) } });
        QCoreApplication::processEvents();
        curve.face()->repaint();
        // The picture is painted on a worker; waiting for it costs the GUI
        // thread nothing, and every change gets its own picture.
        curve.settle();
    }
    if (curve.rebuilds() < int(state.iterations()))
        state.SkipWithError("the picture was not rebuilt every time");
}
void BM_EQCurveRebuildBus(benchmark::State& state)
{
    curveRebuild(state, Strip::bus(1));
}
void BM_EQCurveRebuildChannel(benchmark::State& state)
{
    curveRebuild(state, Strip::ch(1));
}
BENCHMARK(BM_EQCurveRebuildBus)->Unit(benchmark::kMillisecond);
DORVEL_AIM(BM_EQCurveRebuildBus, 2e-3);
BENCHMARK(BM_EQCurveRebuildChannel)->Unit(benchmark::kMillisecond);
DORVEL_AIM(BM_EQCurveRebuildChannel, 2e-3);

// Channel 1's page in its viewport: one RTA or spectrogram frame.
void pageFrame(benchmark::State& state, bool spec)
{
    Scene scene;
    FeedbackCore fb;
    EQOverlayChoice overlay(nullptr);
    overlay.setShowSpec(spec);
    auto* page = new EQPage(*scene.m, fb, Strip::ch(1), nullptr, &scene.hub, &scene.power, &overlay);
    PageViewport viewport(QSizeF(1280, 560), 1.0, page);
    viewport.resize(1280, 560);
    viewport.show();
    QCoreApplication::processEvents();
    EQCurve* curve = page->findChild<EQCurve*>();
    for (auto _ : state) {
        scene.frame();
        scene.hub.refresh(scene.m->meters());
        if (curve)
            curve->settle();
        QCoreApplication::processEvents();
    }
}
void BM_EQPageRTAFrame(benchmark::State& state)
{
    pageFrame(state, false);
}
void BM_EQPageSpectrogramFrame(benchmark::State& state)
{
    pageFrame(state, true);
}
BENCHMARK(BM_EQPageRTAFrame)->Unit(benchmark::kMillisecond);
DORVEL_AIM(BM_EQPageRTAFrame, 0.5e-3);
BENCHMARK(BM_EQPageSpectrogramFrame)->Unit(benchmark::kMillisecond);
DORVEL_AIM(BM_EQPageSpectrogramFrame, 0.5e-3);

} // namespace
