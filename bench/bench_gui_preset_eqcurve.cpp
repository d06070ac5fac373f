// One preset EQ curve of six bands and a low cut, 600 x 112 points, drawn
// into an image as the preset preview draws it. Aim: under 0.5 ms a curve.
#include "BenchAims.h"
#include "presets/PresetEQCurve.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The type and frequency arrays run in parallel and need one entry per band; addresses count from
// 1, hence n - 1. Gains alternate: band 3 becomes a PEQ at 800 with gain 4.5, band 4 a VEQ at 2500
// with -3.
DorPreset sixBands()
{
    DorPreset p;
    p.id = QStringLiteral("bench");
    p.category = QStringLiteral("vocal");
    const char* types[] = { "LCut", "LShv", "PEQ", "VEQ", "HShv", "HCut" };
    const double freqs[] = { 80, 200, 800, 2500, 8000, 16000 };
    for (int n = 1; n <= 6; ++n) {
        const QString base = QStringLiteral("/eq/") + QString::number(n);
        p.values[base + QStringLiteral("/type")] = DorPresetValue::text(QString::fromLatin1(types[n - 1]));
        p.values[base + QStringLiteral("/f")] = DorPresetValue::number(freqs[n - 1]);
        p.values[base + QStringLiteral("/g")] = DorPresetValue::number(n % 2 ? 4.5 : -3);
        p.values[base + QStringLiteral("/q")] = DorPresetValue::number(1.4);
    }
    // This low cut sits apart from the six bands and comes on top of band 1's own LCut at 80.
    p.values[QStringLiteral("/preamp/hpon")] = DorPresetValue::boolean(true);
    p.values[QStringLiteral("/preamp/hpf")] = DorPresetValue::number(100);
    return p;
}

void BM_PresetEQCurve600(benchmark::State& state)
{
    const DorPreset preset = sixBands();
    QImage image(600, 112, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Clearing is part of the timed work; without it each curve would be blended over the
        // previous ones.
        image.fill(Qt::transparent);
        QPainter p(&image);
        PresetEQCurve::draw(p, preset, MixerFamily::xair, QSizeF(600, 112));
        // The painter is ended first so that the drawing is complete when the pixels are handed to
        // DoNotOptimize.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PresetEQCurve600)->Unit(benchmark::kMicrosecond);
DORVEL_AIM(BM_PresetEQCurve600, 0.5e-3);

} // namespace
