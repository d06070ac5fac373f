/*
 * Computes a key filter's response curve and draws it over a frequency grid. draw() takes a
 * snapshot of the filter with read() and turns it into points with response(), which runs each
 * frequency through magnitude(), a conversion to decibels and yOfDB(). The grid, the labels and
 * the marker are placed with xOf(), and response() steps through the inverse of that mapping, so a
 * change to one must be made in the other to keep them aligned.
 */
#include "pages/dynamics/SideChainGraph.h"

#include "console/Law.h"
#include "controls/canvas/RowBands.h"
#include "controls/graph/GraphStyle.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "xair/XR18Choices.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

double sideSnap(double v)
{
    // Rounds to the nearest half and adds a quarter, which is the centre of a device pixel at a
    // scale of 2: 10.3 becomes 10.5 and then 10.75.
    return std::round(2 * v) / 2 + 0.25;
}

QColor sideAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

SideChainGraph::SideChainGraph(MixerModel& model, QString prefix, const QColor& tint, QWidget* parent)
    : CachedGraph(model, parent), prefix_(std::move(prefix)), tint_(tint)
{
}

void SideChainGraph::setPrefix(const QString& prefix)
{
    if (prefix == prefix_)
        return;
    prefix_ = prefix;
    // The cached picture was made from the old prefix's values, so it has to be dropped.
    invalidate();
}

SideChainGraph::Filter SideChainGraph::read(MixerModel& m, const QString& prefix)
{
    // Until the type or the frequency is known, the defaults of Filter stand in for it, so there
    // is a curve to draw from the start.
    Filter f;
    const QString type = prefix + QStringLiteral("filter/type");
    const QString freq = prefix + QStringLiteral("filter/f");
    f.typeKnown = m.known(type);
    if (f.typeKnown) {
        const ParamBox::Value& v = m.box(type).v();
        const std::optional<int64_t> i = v ? v->asInt() : std::nullopt;
        // The clamp only makes the cast to int fit. An index outside the list can still come
        // through, and q() answers it with 3.
        f.type = i ? int(std::clamp<int64_t>(*i, -1000, 1000)) : 0;
    }
    if (m.known(freq)) {
        const ParamBox::Value& v = m.box(freq).v();
        const std::optional<float> x = v ? v->asFloat() : std::nullopt;
        f.fc = Law::log(x ? double(*x) : 0.0, 20, 20000);
    }
    f.on = m.i(prefix + QStringLiteral("filter/on")) != 0;
    return f;
}

double SideChainGraph::q(int type)
{
    const QStringList& types = XR18::sideFilterTypes();
    const QString text = type >= 0 && type < types.size() ? types[type] : QStringLiteral("3.0");
    bool ok = false;
    const double value = text.toDouble(&ok);
    // An entry that does not parse as a finite number also gives 3, so the result can go straight
    // into the band-pass formula.
    return ok && std::isfinite(value) ? value : 3.0;
}

double SideChainGraph::magnitude(int type, double r)
{
    // Types 0 and 1 are low cuts of first and second order, 2 and 3 the matching high cuts. At r =
    // 1 these four give 1 / √2, about -3 dB.
    switch (type) {
    case 0:
        return r / std::sqrt(r * r + 1);
    case 1:
        return r * r / std::sqrt(r * r * r * r + 1);
    case 2:
        return 1 / std::sqrt(r * r + 1);
    case 3:
        return 1 / std::sqrt(r * r * r * r + 1);
    default: {
        const double qq = q(type);
        // The band pass is symmetric on a logarithmic axis, since r and 1 / r differ only in the
        // sign of d. It peaks at 1 for r = 1; with a Q of 3, r = 2 gives d = 1.5 and a magnitude
        // of about 0.217, or -13.3 dB. r must not be 0.
        const double d = r - 1 / r;
        return 1 / std::sqrt(qq * qq * d * d + 1);
    }
    }
}

double SideChainGraph::xOf(double hz, double w)
{
    // The 1000 is the ratio of 20 kHz to 20 Hz. On a width of 300, 200 Hz is a third of the way
    // along, at x = 100. Frequencies below 20 Hz come out negative.
    return w * std::log(hz / 20) / std::log(1000.0);
}

double SideChainGraph::yOfDB(double db, double h)
{
    // 0 dB and above sit at 16 % of the height, and -36 dB and below at the bottom. On a height of
    // 200, -18 dB gives a depth of 0.5 and y = 32 + 84 = 116.
    const double depth = std::clamp(-db / 36, 0.0, 1.0);
    return 0.16 * h + 0.84 * h * depth;
}

std::vector<QPointF> SideChainGraph::response(int type, double fc, double w, double h)
{
    std::vector<QPointF> points;
    // Written as negations so that NaN also returns an empty line. A positive fc keeps the ratio f
    // / fc above 0, as magnitude() needs.
    if (!(w > 0) || !(fc > 0))
        return points;
    points.reserve(size_t(w) + 1);
    for (int x = 0; x <= w; ++x) {
        const double f = 20 * std::pow(1000.0, x / w);
        const double g = magnitude(type, f / fc);
        // The floor keeps the logarithm finite. It equals -120 dB, far below the point where
        // yOfDB() stops at the bottom.
        const double db = 20 * std::log10(std::max(g, 0.000001));
        points.emplace_back(x, yOfDB(db, h));
    }
    return points;
}

std::vector<std::pair<QString, double>> SideChainGraph::labels(double w)
{
    std::vector<std::pair<QString, double>> out;
    for (int f : { 100, 1000, 10000 }) {
        const QString text = f < 1000 ? L10n::text(QStringLiteral("{0}"), f) : L10n::text(QStringLiteral("{0}k"), f / 1000);
        out.emplace_back(text, xOf(f, w));
    }
    return out;
}

void SideChainGraph::paintGrid(QPainter& p, QSizeF size)
{
    const double w = size.width(), h = size.height();
    GraphStyle::background(p, size);
    for (double d : { 10.0, 100.0, 1000.0, 10000.0 }) {
        if (d > 20 && d < 20000)
            GraphStyle::vline(p, sideSnap(xOf(d, w)), 0, h, GraphStyle::gridMajor, 1);
        // The range test leaves out the graph's own edges. In the decade of 10 the first line is
        // 30 Hz, and in that of 10000 there is none, as 2 × 10000 is not below 20000.
        for (int k = 2; k <= 9; ++k)
            if (d * k > 20 && d * k < 20000)
                GraphStyle::vline(p, sideSnap(xOf(d * k, w)), 0, h, GraphStyle::gridMinor, 1);
    }
    const QFont font = GraphStyle::labelFont(10);
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(sideAlpha(GraphStyle::label, GraphStyle::label.alphaF() * 0.85));
    for (const auto& [text, x] : labels(w))
        p.drawText(QRectF(x + 3, h - 8 - fm.height() / 2, fm.horizontalAdvance(text) + 2, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);

}

void SideChainGraph::draw(QPainter& p, QSizeF size)
{
    const Filter filter = read(model(), prefix_);
    // Kept in a member because pictureOpacity() and shownOpacity() return it after the drawing is
    // done.
    opacity_ = filter.typeKnown ? 1.0 : 0.6;
    const double w = size.width(), h = size.height();
    framed(p, size, 8, [&] {
        drawGrid(p);
        const std::vector<QPointF> points = response(filter.type, filter.fc, w, h);
        const QPainterPath line = polyline(points);
        QPainterPath fill = line;
        // Going down to the bottom right corner and back along the bottom closes the curve into
        // the area beneath it.
        fill.lineTo(w, h);
        fill.lineTo(0, h);
        fill.closeSubpath();
        const bool lit = filter.on && filter.typeKnown;
        const QColor c = lit ? tint_ : QColor::fromRgbF(0.72f, 0.72f, 0.72f);
        // The gradient starts at the height where yOfDB() places 0 dB, so it is strongest at the
        // top of the pass band.
        QLinearGradient g(0, 0.16 * h, 0, h);
        g.setColorAt(0, sideAlpha(c, filter.on ? 0.4 : 0.22));
        g.setColorAt(1, sideAlpha(c, 0.04));
        // The fill's edge runs along the middle of the opaque line drawn over
        // it, which covers every pixel an antialiased edge would shade: an
        // aliased fill shows the same and costs far less to rasterise.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        RowBands::fillPath(p, fill, g);
        // Brings back the painter's former render hints for the marker and the curve strokes that
        // follow.
        p.restore();
        GraphStyle::vline(p, sideSnap(xOf(filter.fc, w)), 0, h, sideAlpha(c, 0.6), 1);
        // The wide, faint glow goes down first so that the 2 wide line stays crisp on top of it.
        if (lit)
            RowBands::strokePath(p, line, QPen(sideAlpha(c, 0.16), 6.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        RowBands::strokePath(p, line, QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    });
}
