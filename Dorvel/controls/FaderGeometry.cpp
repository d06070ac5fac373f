/*
 * Turns a fader's size and cap look into one set of measurements, then maps values to heights with
 * them. A dB level first becomes a fader value through Law and then takes the same path as any
 * position. The mapping runs downwards: 1 is at the top, 0 at the bottom.
 */
#include "controls/FaderGeometry.h"

#include "console/Law.h"

#include <algorithm>

FaderGeo FaderGeo::make(QSizeF size, bool meter, const CapStyle::Meta& cap)
{
    FaderGeo g;
    g.w = size.width();
    g.h = size.height();
    const double s = std::min(g.w / 60, g.h / 320);
    // 60 by 320 gives s = 1: a 54-point cap and, with 2 points spared at either end, a travel of
    // 262.
    g.capH = s >= 0.6 ? 54 * std::min(s, 1.25) : 54 * 0.6;
    g.capW = cap.h != 0 ? g.capH * cap.w / cap.h : g.capH * 0.5;
    g.travel = std::max(g.h - g.capH - 4, 10.0);
    g.labels = g.travel > 70 && g.w >= 44;
    const double gap = g.w < 48 ? 13.5 : (g.w < 56 ? 15 : 17);
    if (!g.labels) {
        g.trackX = g.w / 2;
    } else {
        const double t = std::max(0.52 * g.w, (g.capW + 3) / 2 + gap + 2);
        g.trackX = std::min(t, meter ? g.w - g.capW / 2 - 3 : g.w - g.capW / 2 - 1);
    }
    g.longTick = !g.labels ? 5 : (meter && g.w < 56 ? 6 : 8);
    g.top = g.capH / 2 + 2;
    return g;
}

FaderGeo FaderGeo::make(QSizeF size, bool meter)
{
    return make(size, meter, CapStyle::current().meta());
}

double FaderGeo::y(double position) const
{
    // Written as a negation so that NaN, which fails the comparison, lands on 0.
    const double c = !(position > 0) ? 0 : (position > 1 ? 1 : position);
    return top + travel * (1 - c);
}

double FaderGeo::yDB(double dB) const
{
    return y(Law::faderValue(dB));
}

std::array<QRectF, 2> FaderGeo::unityBoxes() const
{
    const double width = capW + 3;
    const double x = trackX - width / 2;
    const double upperTop = yDB(4.5);
    const double lowerTop = yDB(-0.75);
    return { QRectF(x, upperTop, width, yDB(0.75) - upperTop), QRectF(x, lowerTop, width, yDB(-4.5) - lowerTop) };
}
