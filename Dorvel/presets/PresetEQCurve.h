#pragma once

#include "console/MixerFamily.h"
#include "eq/EQCore.h"
#include "presets/DorPreset.h"

#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

// The small response graph of a channel preset's EQ and low cut, drawn
// from the preset's own values (never the console) so it looks the same
// connected, offline or in the demo: a log axis from 20 Hz to 20 kHz, a
// ±15 dB scale, the summed band response plus a 24 dB/octave low cut.
class PresetEQCurve : public QWidget {
    Q_OBJECT
public:
    PresetEQCurve(DorPreset preset, MixerFamily family, QWidget* parent = nullptr);

    // Where `hz` lies on a width of `w` (20 Hz at 0, 20 kHz at w).
    static double axisX(double hz, double w);
    // The curve's points, one per whole column 0…floor(w), each y clamped
    // one point inside the plate.
    static std::vector<QPointF> response(const std::vector<EQCore::Band>& bands, std::optional<double> lowCut,
                                         MixerFamily family, double w, double h);

    QSize sizeHint() const override { return { 400, 112 }; }

    // Draws the whole graph into `size` at the painter's origin.
    static void draw(QPainter& p, const DorPreset& preset, MixerFamily family, QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DorPreset preset_;
    MixerFamily family_;
};
