/*
 * Draws a frequency response with its bands and feedback notches on a logarithmic frequency axis.
 * set stores a changed value and asks for a repaint; paintEvent then hands it to paint, which
 * works only from its arguments. The curve, the dots, the stems and the label positions share the
 * x and y mappings, so they stay aligned at every size. Later steps in paint cover earlier ones,
 * so the notches lie over the curve and the curve over the grid.
 */
#include "pages/feedback/FeedbackPEQ.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/ValueText.h"
#include "controls/graph/GraphStyle.h"
#include "look/Theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double peqRadius = 6;

// Grid lines sit on half pixels so a 1-pt line stays sharp.
double peqSnap(double c)
{
    // Rounds to the nearest half and adds a quarter: 10.3 becomes 10.75. On a display with two
    // device pixels per point that is the centre of a device pixel.
    return std::round(2 * c) / 2 + 0.25;
}

QFont peqFont(double size, QFont::Weight weight)
{
    QFont font = GraphStyle::labelFont(size, weight);
    return font;
}

void peqText(QPainter& p, const QString& text, const QFont& font, const QColor& colour, QPointF at, double anchor,
             bool topAligned)
{
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double x = at.x() - anchor * w;
    const double baseline = topAligned ? at.y() + fm.ascent() : at.y() - fm.descent();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QPointF(x, baseline), text);
}

// The fraction is cut off, not rounded, so 1500 would read "1k". The calls here pass 100, 1000 and
// 10000, which lose nothing.
QString peqHzLabel(double f)
{
    return f >= 1000 ? QString::number(qint64(f / 1000)) + QLatin1Char('k') : QString::number(qint64(f));
}

} // namespace

FeedbackPEQ::FeedbackPEQ(QWidget* parent) : QWidget(parent)
{
    // Mouse events pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FeedbackPEQ::set(const Value& value)
{
    if (value == v_)
        return;
    v_ = value;
    update();
}

double FeedbackPEQ::x(double hz, double w)
{
    // 20 Hz lies at 0 and 20 kHz at w, since 20000 / 20 = 1000; 200 Hz lies at a third of the
    // width. The frequency must be above zero for the logarithm.
    return w * std::log(hz / 20) / std::log(1000.0);
}

double FeedbackPEQ::y(double dB, double h)
{
    // Leaves 8 above +20 dB and below -20 dB. With h = 116, +20 dB lies at 58 - 50 = 8, 0 dB at 58
    // and +10 dB at 33.
    return h / 2 - (h / 2 - 8) * dB / 20;
}

std::vector<double> FeedbackPEQ::response(const Value& value, double w)
{
    const int n = w > 0 ? int(std::floor(w)) : 0;
    // One sample per whole point with both ends included, so a width of 300.5 gives 301. When the
    // EQ is off or there is no width, the samples stay at 0 dB.
    std::vector<double> out(size_t(n + 1), 0.0);
    if (!value.on || n <= 0)
        return out;
    std::vector<EQCore::Coef> chain;
    chain.reserve(value.bands.size());
    for (const EQCore::Band& band : value.bands)
        chain.push_back(EQCore::coef(band, 48000));
    const EQCore::Table points = EQCore::table(w, 1);
    if (!points)
        return out;
    const std::vector<double> curve = EQCore::curve(chain, *points);
    // A missing or non-finite sample becomes 0, so the path built from the result has no broken
    // points.
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = k < curve.size() && std::isfinite(curve[k]) ? std::clamp(curve[k], -24.0, 24.0) : 0.0;
    return out;
}

std::vector<FeedbackPEQ::NotchLabel> FeedbackPEQ::notchLabels(const Value& value, double w, double h)
{
    std::vector<FeedbackCore::LiveNotch> sorted = value.notches;
    // Sorts a copy by frequency so that the alternation below works on neighbours in the picture,
    // not on the order in which the notches came.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.hz < b.hz; });
    std::vector<NotchLabel> out;
    for (size_t k = 0; k < sorted.size(); ++k) {
        const FeedbackCore::LiveNotch& n = sorted[k];
        const double nx = x(n.hz, w), ny = y(n.db, h);
        // Every second label sits 13 lower so that close neighbours overlap less. The limit of h -
        // 26 keeps labels of deep notches off the bottom edge.
        const double top = std::min(ny + 6 + (k % 2 ? 13 : 0), h - 26);
        // Within 70 of an edge the text grows inwards. At a width of 300, a notch at 250 gets a
        // label ending there, one at 60 a label starting there.
        const double anchor = nx > w - 70 ? 1.0 : nx < 70 ? 0.0 : 0.5;
        out.push_back({ Law::hzText(n.hz) + QStringLiteral(" Hz ") + QString::number(n.db, 'f', 0)
                            + QStringLiteral(" dB"),
                        QPointF(nx, top), anchor });
    }
    return out;
}

void FeedbackPEQ::paint(QPainter& p, const Value& v, const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    p.setRenderHint(QPainter::Antialiasing);
    GraphStyle::frame(p, size, peqRadius, [&] {
        GraphStyle::background(p, size);
        for (double base : { 10.0, 100.0, 1000.0, 10000.0 }) {
            // The limits are strict, so nothing is drawn on the edges. The decade from 10 still
            // gives lines at 30 to 90 Hz, while the one from 10000 gives only its own line.
            if (base > 20 && base < 20000)
                GraphStyle::vline(p, peqSnap(x(base, w)), 0, h, GraphStyle::gridMajor, 1);
            for (int m = 2; m <= 9; ++m)
                if (base * m > 20 && base * m < 20000)
                    GraphStyle::vline(p, peqSnap(x(base * m, w)), 0, h, GraphStyle::gridMinor, 1);
        }
        for (int dB = -15; dB <= 15; dB += 5)
            GraphStyle::hline(p, peqSnap(y(dB, h)), 0, w, dB == 0 ? GraphStyle::zero : GraphStyle::gridMinor, 1);

        const QFont levelFont = peqFont(9, QFont::DemiBold);
        QColor levelColour = GraphStyle::label;
        levelColour.setAlphaF(levelColour.alphaF() * 0.7f);
        for (int dB : { -10, 10 })
            peqText(p, (dB > 0 ? QStringLiteral("+") : QString()) + QString::number(dB), levelFont, levelColour,
                    QPointF(3, y(dB, h) - 1), 0, false);
        const QFont hzFont = peqFont(9.5, QFont::DemiBold);
        for (double f : { 100.0, 1000.0, 10000.0 })
            peqText(p, peqHzLabel(f), hzFont, GraphStyle::label, QPointF(x(f, w) + 3, h - 3), 0, false);

        // The suspect frequency is optional; when present it gets a strip 10 wide, centred on it
        // and drawn beneath the curve.
        if (v.suspect) {
            QColor c = Theme::mute;
            c.setAlphaF(0.2f);
            p.fillRect(QRectF(x(*v.suspect, w) - 5, 0, 10, h), c);
        }

        const std::vector<double> r = response(v, w);
        QPainterPath line, fill;
        // The fill starts and ends on the 0 dB line, so it covers the area between that line and
        // the curve, for boosts and cuts alike.
        fill.moveTo(0, y(0, h));
        line.moveTo(0, y(r.empty() ? 0 : r[0], h));
        fill.lineTo(line.currentPosition());
        for (int k = 1; k <= int(std::floor(w)); ++k) {
            const double val = size_t(k) < r.size() ? r[size_t(k)] : 0.0;
            line.lineTo(k, y(val, h));
            fill.lineTo(k, y(val, h));
        }
        fill.lineTo(w, y(0, h));
        fill.closeSubpath();
        const QColor c = v.on ? EQUI::orange : QColor::fromRgbF(1, 1, 1, 0.5f);
        QColor fc = c;
        fc.setAlphaF(c.alphaF() * (v.on ? 0.22f : 0.05f));
        p.fillPath(fill, fc);
        // The wide, faint stroke goes first so that the sharp line lies on top of it.
        if (v.on) {
            QColor glow = c;
            glow.setAlphaF(0.16f);
            p.strokePath(line, QPen(glow, 5.76, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        p.strokePath(line, QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

        std::vector<int> notchBands;
        for (const auto& n : v.notches)
            notchBands.push_back(n.band);
        for (size_t i = 0; i < v.bands.size(); ++i) {
            // Notch bands count from 1 and this index from 0, hence the + 1. A band holding a
            // notch gets no dot, because the notch draws its own head below.
            if (std::find(notchBands.begin(), notchBands.end(), int(i) + 1) != notchBands.end())
                continue;
            const EQCore::Band& b = v.bands[i];
            // For types 0 and 5 the dot stays on the 0 dB line, whatever g holds.
            const double by = b.type == 0 || b.type == 5 ? y(0, h) : y(b.g, h);
            // The colours repeat after six bands.
            QColor dot = Theme::band[i % 6];
            dot.setAlphaF(v.on ? 0.9f : 0.4f);
            p.setPen(Qt::NoPen);
            p.setBrush(dot);
            p.drawEllipse(QPointF(x(b.f, w), by), 3.5, 3.5);
        }

        std::vector<FeedbackCore::LiveNotch> sorted = v.notches;
        // Must sort exactly as notchLabels does, because labels[k] is paired with sorted[k]. The
        // stable sort keeps notches of equal frequency in the same order in both.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.hz < b.hz; });
        const std::vector<NotchLabel> labels = notchLabels(v, w, h);
        QFont notchFont = peqFont(10, QFont::Bold);
        for (size_t k = 0; k < sorted.size(); ++k) {
            const double nx = x(sorted[k].hz, w), ny = y(sorted[k].db, h);
            QColor stem = Theme::mute;
            stem.setAlphaF(v.on ? 0.9f : 0.45f);
            p.setPen(QPen(stem, 2));
            // The stem runs from the 0 dB line to the notch's level; the head is drawn afterwards
            // and covers its end.
            p.drawLine(QPointF(nx, y(0, h)), QPointF(nx, ny));
            QColor head = Theme::mute;
            head.setAlphaF(v.on ? 1.0f : 0.5f);
            p.setPen(Qt::NoPen);
            p.setBrush(head);
            p.drawEllipse(QPointF(nx, ny), 4, 4);
            peqText(p, labels[k].text, notchFont, Theme::mute, labels[k].at, labels[k].anchor, true);
        }

        if (!v.on) {
            const QFont off = ControlFonts::font(10, QFont::Black, false);
            peqText(p, QStringLiteral("EQ OFF"), off, QColor::fromRgbF(1, 1, 1, 0.5f), QPointF(w - 6, 5), 1, true);
        }
    });
}

void FeedbackPEQ::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, v_, size());
}
