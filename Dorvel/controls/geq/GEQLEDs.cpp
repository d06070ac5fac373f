/*
 * Lights the LED columns of a graphic EQ face. set() stores the bank count and source and installs
 * a canvas with two callbacks: one reads the level pair, the other passes it to draw(), which
 * picks a level per bank and fills the lit LEDs.
 */
#include "controls/geq/GEQLEDs.h"

#include "controls/geq/GEQArt.h"
#include "model/Meters.h"

#include <algorithm>

GEQLEDs::GEQLEDs(QWidget* parent, MeterHub* hub, const Clock* clock) : LiveCanvasView(parent, hub, clock) {}

void GEQLEDs::set(int banks, const GEQFaceMeter& meter)
{
    // banks_ starts at 0, so a first call with one or two banks installs the canvas even when the
    // meter is none.
    if (banks == banks_ && meter == meter_)
        return;
    banks_ = banks;
    meter_ = meter;
    install();
}

void GEQLEDs::install()
{
    const GEQFaceMeter meter = meter_;
    const int banks = banks_;
    setCanvas<DB2>([this, meter](const Meters& m) { return meter.level(m, now()); }, 0,
                   [banks](LayerKit& kit, QSizeF size, const DB2& pair) { draw(kit, size, banks, pair); });
}

float GEQLEDs::bankLevel(int banks, int bank, const DB2& pair)
{
    const float right = pair.b.value_or(pair.a);
    if (banks < 2)
        return std::max(pair.a, right);
    return bank == 0 ? pair.a : right;
}

bool GEQLEDs::lit(int led, float level)
{
    // The threshold is inclusive: a level equal to the LED's own value lights it.
    return led >= 0 && led < 6 && GEQArt::ledDB[size_t(led)] <= level;
}

void GEQLEDs::draw(LayerKit& kit, QSizeF size, int banks, const DB2& pair)
{
    const GEQArt::Layout l = GEQArt::Layout::fit(size, banks);
    const double r = 10.5 * l.k;
    const double side = 2 * r;
    const QColor shine = QColor::fromRgbF(1, 1, 1, 0.55f);
    for (int b = 0; b < std::clamp(banks, 1, 2); ++b) {
        const float level = bankLevel(banks, b, pair);
        for (int i = 0; i < 6; ++i) {
            if (!lit(i, level))
                continue;
            const QColor colour = GEQArt::ledColor(i);
            QColor glow = colour;
            glow.setAlphaF(0.22f);
            const QPointF c = l.ledCentre(b, i);
            const QRectF square(c.x() - r, c.y() - r, side, side);
            // The halo grows by 0.45 of the side in each direction, to 1.9 times the LED: 21 units
            // become 39.9 at scale 1.
            const QRectF halo = square.adjusted(-0.45 * side, -0.45 * side, 0.45 * side, 0.45 * side);
            kit.fillRounded(halo, halo.width() / 2, glow);
            kit.fillRounded(square, r, colour);
            // The inset leaves a highlight 0.4 of the side wide, moved up and left of the centre.
            const QRectF spot =
                square.adjusted(0.3 * side, 0.3 * side, -0.3 * side, -0.3 * side).translated(-0.08 * side, -0.1 * side);
            kit.fillRounded(spot, spot.width() / 2, shine);
        }
    }
}
