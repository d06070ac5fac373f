/*
 * Turns a level in dB into a height on a scale of equal segments and paints one meter bar from it.
 * The bar asks the scale for the top of its lit part, then stacks colour bands below that inside
 * one rounded clip.
 */
#include "controls/meters/SideScale.h"

#include "controls/canvas/LayerKit.h"
#include "look/Theme.h"

#include <algorithm>
#include <cmath>

double SideScale::pos(float db)
{
    // Written negated so that NaN, which fails any comparison, also lands at 0.
    if (!(db > marks.back()))
        return 0;
    if (db >= marks.front())
        return 1;
    const int segments = int(marks.size()) - 1;
    for (int k = 0; k < segments; ++k) {
        const double hi = marks[size_t(k)];
        const double lo = marks[size_t(k) + 1];
        // For -15 dB, k is 2 (-10 to -20) and the level lies halfway: 1 - 2.5 / 7, about 0.643.
        if (db >= lo)
            return 1 - (k + (hi - double(db)) / (hi - lo)) / segments;
    }
    return 0;
}

void LevelBar::draw(LayerKit& kit, const QRectF& rect, float db)
{
    const double h = rect.height();
    const double radius = std::min({ 1.5, rect.width() / 2, h / 2 });
    kit.clip(rect, radius, [&] {
        kit.fillRounded(rect, 0, Qt::black);
        const double p = SideScale::pos(db);
        if (p <= 0)
            return;
        const double top = rect.top() + (1 - p) * h;
        // -10 dB is two segments below the top, hence 2/7; this must change together with the
        // marks.
        const double line10 = rect.top() + 2 * h / 7;
        const double line3 = rect.top() + (1 - SideScale::pos(-3)) * h;
        const double bottom = rect.bottom();
        const auto band = [&](double from, double to, const QColor& colour) {
            if (to - from > 0)
                kit.fillRounded(QRectF(rect.left(), from, rect.width(), to - from), 0, colour);
        };
        band(std::max(top, line10), bottom, Theme::meterGreen);
        band(std::max(top, line3), line10, Theme::meterYellow);
        band(top, line3, QColor::fromRgbF(1.0f, 0.55f, 0.2f));
    });
}
