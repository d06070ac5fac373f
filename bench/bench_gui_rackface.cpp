// One paint of a live rack face 360 points wide with 20 controls (twelve
// art knobs, four lamps and four glowing readouts) on the GUI thread
// (target under 2 ms), live on the XR18 demo with its caches warm; and the
// same for the shipped face with the most controls, as the FX page's
// parameter panel draws it (240 points high, full-tier art), together with
// the first decoding of its atlas at both tiers (target under 30 ms each).
#include "BenchAims.h"
#include "GuiBench.h"
#include "RackArtMaker.h"

#include "fx/FXTable.h"
#include "rack/FXArt.h"
#include "rack/FXLayout.h"
#include "rack/FXRack.h"
#include "rack/RackResources.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A CMB face of our own drawing with 20 controls.
bool writeBenchFace(const QString& root)
{
    RackArtMaker::Face face;
    face.name = QStringLiteral("bench");
    face.title = QStringLiteral("MULTIBAND");
    face.w = 600;
    face.h = 150;
    QJsonArray controls;
    // x runs from 50 to 50 + 11 * 45 = 545, inside the 600-wide face. Each knob goes into both the
    // drawing and the layout at the same point, so the two must change together.
    for (int i = 0; i < 12; ++i) {
        const double x = 50 + i * 45;
        face.knobs.push_back({ x, 50, 14 });
        controls.append(RackArtMaker::control(3 + i, "knob", x, 50));
    }
    for (int i = 0; i < 4; ++i) {
        const double x = 80 + i * 130;
        face.boxes.push_back({ RackArtMaker::key(x, 95), x, 95, 24, 10 });
        // The first argument is 1, 6, 8, 10 for the four lamps, and the readouts below take 12 to
        // 15, so several of them repeat numbers the knobs already use (3 to 14).
        controls.append(RackArtMaker::control(i == 0 ? 1 : 2 * i + 4, "sprite", x, 95,
                                              QJsonObject { { "sprites", QJsonArray { "a", "b" } }, { "on", 1 } }));
        face.boxes.push_back({ RackArtMaker::key(x + 50, 120), x + 50, 120, 60, 16 });
        controls.append(RackArtMaker::control(12 + i, "readout", x + 50, 120, QJsonObject { { "font", 11 } }));
    }
    // The name bench ties the three files together: the atlas, the layout's image and the map
    // entry. The chain stops at the first write that fails and returns false.
    return RackArtMaker::writeAtlas(root, face)
        && RackArtMaker::writeJson(root + QStringLiteral("/fxlayout/CMB.json"),
                                   QJsonObject { { "id", "CMB" }, { "image", "bench" }, { "controls", controls } })
        && RackArtMaker::writeJson(root + QStringLiteral("/fx/map.json"), QJsonObject { { "CMB", "bench" } });
}

void BM_RackFacePaint(benchmark::State& state)
{
    // Declared first so the directory is removed last, after the face and the demo console are
    // gone.
    QTemporaryDir root;
    if (!root.isValid() || !writeBenchFace(root.path())) {
        state.SkipWithError("no bench face");
        return;
    }
    RackResources::setRoot(root.path());
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    std::optional<FXType> cmb;
    for (const FXType& t : FXTable::all())
        if (t.id == QLatin1String("CMB"))
            cmb = t;
    // Parameters count from 1 in the address but from 0 in the vector, hence p - 1. A list gets
    // the integer 1, other kinds the float 0.4.
    for (size_t p = 1; p <= cmb->params.size(); ++p)
        m.apply({ { FXTable::par(1, int64_t(p)), cmb->params[p - 1].isList() ? OSC::Arg::i(1) : OSC::Arg::f(0.4f) } });
    {
        // Height 90 keeps the drawn proportions: 360 / 600 = 0.6, and 150 * 0.6 = 90. The inner
        // block destroys the face before the root is reset below.
        FXRack face(m, 1, *cmb, 90, 360.0);
        face.show();
        QCoreApplication::processEvents();
        QImage image(face.size() * face.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(face.devicePixelRatioF());
        {
            // An untimed first paint fills the caches. Its own block ends this painter before the
            // loop opens another on the same image, as Qt allows one active painter per image.
            QPainter warm(&image);
            face.render(&warm);
        }
        for (auto _ : state) {
            QPainter painter(&image);
            face.render(&painter);
        }
        state.counters["controls"] = double(face.current().controls.size());
    }
    state.SetItemsProcessed(state.iterations());
    // The root is shared by the whole process, so it is reset before the temporary directory goes;
    // later benchmarks would otherwise look there.
    RackResources::setRoot(QString());
}

// The shipped type whose layout has the most controls.
std::optional<FXType> heaviestShipped()
{
    std::optional<FXType> heaviest;
    size_t most = 0;
    for (const FXType& t : FXTable::all()) {
        const std::optional<FXLayout> layout = FXLayout::of(t.id);
        // Strictly greater, so the first type wins a tie, and a layout without controls is never
        // chosen. With no layout at all the result stays empty.
        if (layout && layout->controls.size() > most) {
            most = layout->controls.size();
            heaviest = t;
        }
    }
    return heaviest;
}

void BM_HeaviestShippedFacePaint(benchmark::State& state)
{
    // Must come before heaviestShipped, which picks from the layouts of the current root.
    RackResources::setRoot(QString());
    const std::optional<FXType> type = heaviestShipped();
    if (!type) {
        state.SkipWithError("no shipped layouts");
        return;
    }
    GuiBench::DemoConsole demo(QStringLiteral("XR18"));
    MixerModel& m = *demo.model;
    for (size_t p = 1; p <= type->params.size(); ++p)
        m.apply({ { FXTable::par(1, int64_t(p)), type->params[p - 1].isList() ? OSC::Arg::i(1) : OSC::Arg::f(0.4f) } });
    {
        FXRack face(m, 1, *type, 240, 640.0);
        face.show();
        QCoreApplication::processEvents();
        QImage image(face.size() * face.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(face.devicePixelRatioF());
        {
            QPainter warm(&image);
            face.render(&warm);
        }
        for (auto _ : state) {
            QPainter painter(&image);
            face.render(&painter);
        }
        state.counters["controls"] = double(face.current().controls.size());
        state.SetLabel(type->id.toStdString());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HeaviestShippedAtlasDecode(benchmark::State& state)
{
    RackResources::setRoot(QString());
    const std::optional<FXType> type = heaviestShipped();
    if (!type) {
        state.SkipWithError("no shipped layouts");
        return;
    }
    // The registration below gives two cases: Arg(0) takes the small tier, Arg(1) the full one.
    const FXArt::Tier tier = state.range(0) ? FXArt::Tier::full : FXArt::Tier::small;
    for (auto _ : state) {
        // A new root forgets the decoded atlases, so every pass decodes.
        state.PauseTiming();
        RackResources::setRoot(QString());
        // Only the of() call is timed; the reset stays outside.
        state.ResumeTiming();
        benchmark::DoNotOptimize(FXArt::of(type->id, tier));
    }
    state.SetLabel(type->id.toStdString());
}

} // namespace

BENCHMARK(BM_RackFacePaint)->Unit(benchmark::kMicrosecond)->MinTime(0.25);
DORVEL_AIM(BM_RackFacePaint, 2e-3);
BENCHMARK(BM_HeaviestShippedFacePaint)->Unit(benchmark::kMicrosecond)->MinTime(0.25);
DORVEL_AIM(BM_HeaviestShippedFacePaint, 2e-3);
BENCHMARK(BM_HeaviestShippedAtlasDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The aim is given in seconds, whatever unit the report uses: 30e-3 is 30 ms.
DORVEL_AIM(BM_HeaviestShippedAtlasDecode, 30e-3);
