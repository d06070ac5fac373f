/*
 * Computes the fixed artwork of a fader as plain lines, labels and boxes, then draws them. The
 * positions come from the fader geometry alone, so they can be worked out without a painter.
 * Painting goes boxes, lines, numbers, slot; the slot comes last and covers whatever reaches under
 * it.
 */
#include "controls/FaderScale.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace FaderScale {

double snap(double y)
{
    // 10.3 doubles to 20.6, rounds to 21 and halves to 10.5, so the result is 10.75.
    return std::round(2 * y) / 2 + 0.25;
}

namespace {

QString markText(double d)
{
    return d == 0 ? QStringLiteral("0") : QString::number(int(d));
}

void addTicks(Layout& out, const FaderGeo& g, double y, double length, bool major)
{
    const double t = g.trackX;
    const double s = snap(y);
    out.lines.push_back({ QLineF(t - 4 - length, s, t - 4, s), major });
    out.lines.push_back({ QLineF(t + 4, s, t + 4 + length, s), major });
}

} // namespace

Layout layout(const FaderGeo& g, bool meter)
{
    Layout out;
    out.unity = g.unityBoxes();
    out.labelSize = g.w < 48 ? 7.5 : (g.w < 56 ? 8 : 9);
    const double t = g.trackX;
    const double l = g.longTick;
    // Numbers end left of both the ticks and the unity boxes, whichever reaches further out.
    const double labelRight = std::min(t - 4 - l, out.unity[0].left() - 2);

    for (const double d : FaderGeo::marks) {
        addTicks(out, g, g.yDB(d), l, true);
        // Below 160 points of travel, -40 and -60 lose their numbers but keep their ticks.
        if (g.labels && (g.travel >= 160 || (d != -40 && d != -60)))
            out.labels.push_back({ markText(d), labelRight, g.yDB(d) });
    }
    for (size_t i = 0; i + 1 < FaderGeo::marks.size(); ++i) {
        const double a = FaderGeo::marks[i];
        const double b = FaderGeo::marks[i + 1];
        // Marks at least 20 points apart get four minor ticks between them (10 to 5 gives 9, 8, 7,
        // 6), closer ones a single tick.
        const int n = std::abs(g.yDB(a) - g.yDB(b)) >= 20 ? 5 : 2;
        for (int k = 1; k < n; ++k) {
            const double v = a + (b - a) * k / n;
            // Leaves out the levels the unity boxes cover: between 0 and -5 the candidates -1 to
            // -4 all drop out.
            if (std::abs(v) < 0.75 || std::abs(v) > 4.5)
                addTicks(out, g, g.yDB(v), 0.6 * l, false);
        }
    }
    if (meter) {
        // A quarter of the way down is the height of fader value 0.75.
        const double zero = snap(g.top + 0.25 * g.travel);
        out.lines.push_back({ QLineF(t + 4, zero, g.w - 1, zero), true });
    }
    const double bottom = g.top + g.travel;
    out.lines.push_back({ QLineF(t - 8 - l, snap(bottom), t + 8 + l, snap(bottom)), true });
    if (g.labels)
        out.labels.push_back({ QStringLiteral("\u2212\u221E"), labelRight, bottom });
    out.slot = QRectF(t - 2.5, g.top - 8, 5, g.travel + 16);
    return out;
}

void paint(QPainter& p, const FaderGeo& g, bool meter)
{
    const Layout l = layout(g, meter);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    for (const QRectF& box : l.unity) {
        const double radius = std::min(0.18 * box.height(), 2.5);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.52f), 0.75));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, radius, radius);
    }

    for (const Line& line : l.lines) {
        p.setPen(QPen(line.major ? majorGrey : minorGrey, 1, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(line.line);
    }

    const QFont font = ControlFonts::font(l.labelSize, QFont::Medium, true);
    p.setFont(font);
    p.setPen(majorGrey);
    const QFontMetricsF metrics(font, p.device());
    for (const Label& label : l.labels) {
        const double width = metrics.horizontalAdvance(label.text);
        const QRectF box(label.right - width - 2, label.y - metrics.height() / 2, width + 2, metrics.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label.text);
    }

    QPainterPath slot;
    slot.addRoundedRect(l.slot, 2.5, 2.5);
    p.fillPath(slot, Qt::black);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1));
    p.setBrush(Qt::NoBrush);
    // Half a point outside the slot, the 1-point pen starts right at its edge and leaves the black
    // fill uncovered.
    p.drawRoundedRect(l.slot.adjusted(-0.5, -0.5, 0.5, 0.5), 3, 3);
    p.restore();
}

} // namespace FaderScale
