// The two layers of the meter bridge: the static frame (scales, titles,
// troughs, ticks, labels), drawn again only when the layout changes, and the
// level bars, drawn at every meter update through the layer kit.
#include "pages/meter/MeterLayout.h"

#include "controls/canvas/LayerKit.h"
#include "look/Theme.h"
#include "pages/meter/MeterBridgeText.h"
#include "pages/meter/MeterTitle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

using MeterBridgeText::Anchor;

QColor white(double level, double alpha = 1.0)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

const QColor kScaleGrey = white(0.72);
const QColor kLabelGrey = white(0.88);
const QColor kTick = white(1.0, 0.16);
const QColor kGroupLine = white(1.0, 0.3);
const QColor kOrange = QColor::fromRgbF(1.0f, 0.55f, 0.2f);
constexpr double kTroughAlpha = 0.035;

QColor titleColour()
{
    QColor c = Theme::text;
    c.setAlphaF(c.alphaF() * 0.9f);
    return c;
}

void hLine(QPainter& painter, double x0, double x1, double y, const QColor& colour)
{
    painter.fillRect(QRectF(x0, y - 0.5, x1 - x0, 1), colour);
}

// Half the alpha, 0.0175 instead of 0.035, marks a group in which no meter has a level to read.
void trough(QPainter& painter, const QRectF& rect, bool indexed)
{
    QPainterPath path;
    path.addRoundedRect(rect, 2, 2);
    painter.fillPath(path, white(1.0, indexed ? kTroughAlpha : kTroughAlpha / 2));
}

// Fraction 0 lies on the bottom and 1 on the top; y grows downwards, hence the subtraction. With
// top 30, bottom 100 and a fraction of 0.5 the result is 65.
double levelY(double meterTop, double meterBottom, double db)
{
    return meterBottom - (meterBottom - meterTop) * meterFraction(db);
}

bool anyIndexed(const MeterLayout::Group& group)
{
    return std::any_of(group.meters.begin(), group.meters.end(), [](const MeterLayout::Meter& m) { return m.idx.has_value(); });
}

// Gives one bar centred on meter.x, or a left and right pair with a gap of 3.5. With bw = 10 each
// of the pair is 6 wide, the left one from x - 7.75 to x - 1.75. drawStatic() and drawLevels()
// share this, which keeps the levels on their troughs.
std::vector<QRectF> barRects(const MeterLayout::Meter& meter, double bw, double top, double bottom)
{
    const double h = bottom - top;
    if (meter.stereo) {
        const double sw = std::max(0.6 * bw, 3.0);
        return { QRectF(meter.x - sw - 1.75, top, sw, h), QRectF(meter.x + 1.75, top, sw, h) };
    }
    return { QRectF(meter.x - bw / 2, top, bw, h) };
}

// q is the average room per meter in the group. With q = 30 a label of three characters gets 12,
// one of four gets 13.5 cut to 13, and shorter ones stay at 14.
double levelLabelSize(const QString& label, double q)
{
    if (label.size() >= 4)
        return std::min(std::max(0.45 * q, 11.5), 13.0);
    if (label.size() == 3)
        return std::min(std::max(0.4 * q, 10.5), 14.0);
    return 14;
}

constexpr double kScalePoints[] = { 0, -5, -10, -20, -30, -40, -50, -60 };

// Green up to -10 dB, yellow to -3 dB, orange above, and a clip mark at 0 dB.
void levelBar(LayerKit& kit, const QRectF& bar, double top, double bottom, float v)
{
    // The negated test turns NaN away as well; isfinite() then stops positive infinity.
    if (!(v > -60) || !std::isfinite(v))
        return;
    const double h = bottom - top;
    const double y = levelY(top, bottom, v);
    // The colour borders are fixed shares of the height, not taken from meterFraction(), so a
    // change to that curve has to be carried over here. With top 30 and bottom 100, y10 is 50 and
    // y3 is 36.
    const double y10 = bottom - h * 5.0 / 7.0;
    const double y3 = bottom - h * 6.4 / 7.0;
    // Each colour runs from its lower border up to the level or its upper border, whichever comes
    // first. In that example a level at y = 40 gives green from 50 to 100, yellow from 40 to 50
    // and no orange.
    const double g = std::max(y, y10);
    if (g < bottom)
        kit.fillRounded(QRectF(bar.x(), g, bar.width(), bottom - g), 0, Theme::meterGreen);
    const double yl = std::max(y, y3);
    if (yl < y10)
        kit.fillRounded(QRectF(bar.x(), yl, bar.width(), y10 - yl), 0, Theme::meterYellow);
    if (y < y3)
        kit.fillRounded(QRectF(bar.x(), y, bar.width(), y3 - y), 0, kOrange);
    // Sits above the bar with a gap of 1, and only while the current reading is at 0 dB or more;
    // nothing here holds it afterwards.
    if (v >= 0)
        kit.fillRounded(QRectF(bar.x(), top - 4, bar.width(), 3), 0, Theme::meterRed);
}

} // namespace

// Draws the rows with their scales, troughs, ticks and labels, then the side meters. Group titles
// are left to drawTitles(), since they depend on the part in view, and rows with gr set go to
// drawGRStatic(), whose scale runs the other way.
void MeterLayout::drawStatic(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Row& row : rows) {
        if (row.gr) {
            drawGRStatic(painter, row, *row.gr);
            continue;
        }
        const double H = row.meterBottom - row.meterTop;
        const double s = H / 7;
        for (double db : kScalePoints) {
            if (db == -60)
                continue;
            const double y = meterSnap(levelY(row.meterTop, row.meterBottom, db));
            hLine(painter, gutter - 5, gutter - 1, y, kScaleGrey);
            // Labels that would stand too close are dropped, but their scale lines are already
            // drawn. At a height of 98, s is 14, so -5 loses its label while -20 and -40 keep
            // theirs.
            const bool crowded = (db == -5 && s < 15) || ((db == -20 || db == -40) && s < 13);
            if (crowded)
                continue;
            MeterBridgeText::draw(painter, db == 0 ? QStringLiteral("0") : QString::number(int(db)),
                                  QPointF(gutter - 8, y), Anchor::trailing,
                                  MeterBridgeText::font(s < 15 ? 11 : 12, QFont::Medium), kScaleGrey);
        }
        for (const Group& group : row.groups) {
            const bool indexed = anyIndexed(group);
            if (group.note)
                MeterBridgeText::draw(painter, *group.note, QPointF(group.x1, row.top + 11), Anchor::trailing,
                                      MeterBridgeText::font(11, QFont::Medium), Theme::faint);
            hLine(painter, group.x0 + 2, group.x1 - 2, meterSnap(row.meterTop), kGroupLine);
            const double q = group.meters.empty() ? 0 : (group.x1 - group.x0) / double(group.meters.size());
            for (const Meter& meter : group.meters) {
                const std::vector<QRectF> bars = barRects(meter, bw, row.meterTop, row.meterBottom);
                for (const QRectF& bar : bars)
                    trough(painter, bar, indexed);
                // Ticks run from the first bar to the last, so a stereo pair shares one line. -60
                // is included here, unlike on the scale at the left.
                for (double db : kScalePoints) {
                    if (db == 0)
                        continue;
                    hLine(painter, bars.front().left() - 3, bars.back().right() + 3,
                          meterSnap(levelY(row.meterTop, row.meterBottom, db)), kTick);
                }
                MeterBridgeText::draw(painter, meter.label, QPointF(meter.x, row.meterBottom + 15), Anchor::centre,
                                      MeterBridgeText::font(levelLabelSize(meter.label, q), QFont::Medium),
                                      indexed ? kLabelGrey : Theme::faint);
            }
        }
    }

    const double firstTop = rows.empty() ? 0 : rows.front().top;
    const double hs = sideBottom - sideTop;
    for (const Side& entry : side) {
        MeterBridgeText::draw(painter, entry.title, QPointF(entry.x, firstTop + 11), Anchor::centre,
                              MeterBridgeText::font(15, QFont::DemiBold), titleColour());
        for (double db : kScalePoints) {
            const double y = meterSnap(sideBottom - hs * meterFraction(db));
            hLine(painter, entry.x - 22, entry.x - 16, y, kScaleGrey);
            hLine(painter, entry.x + 16, entry.x + 22, y, kScaleGrey);
            // 0 and -60 get lines but no number, and the numbers stand on the left side only.
            if (db < 0 && db > -60)
                MeterBridgeText::draw(painter, QString::number(int(db)), QPointF(entry.x - 25, y), Anchor::trailing,
                                      MeterBridgeText::font(12.5, QFont::Medium), kScaleGrey);
        }
        const std::vector<QRectF> bars = sideRects(entry.x, entry.stereo);
        for (const QRectF& bar : bars)
            trough(painter, bar, true);
        for (double db : kScalePoints) {
            if (db == 0)
                continue;
            hLine(painter, bars.front().left() - 2, bars.back().right() + 2,
                  meterSnap(sideBottom - hs * meterFraction(db)), kTick);
        }
        const QFont letters = MeterBridgeText::font(14, QFont::DemiBold);
        if (entry.stereo) {
            // Relies on sideRects() giving two rectangles for a stereo entry.
            MeterBridgeText::draw(painter, QStringLiteral("L"), QPointF(bars[0].center().x(), sideBottom + 15),
                                  Anchor::centre, letters, kLabelGrey);
            MeterBridgeText::draw(painter, QStringLiteral("R"), QPointF(bars[1].center().x(), sideBottom + 15),
                                  Anchor::centre, letters, kLabelGrey);
        } else {
            MeterBridgeText::draw(painter, QStringLiteral("M"), QPointF(bars[0].center().x(), sideBottom + 15),
                                  Anchor::centre, letters, kLabelGrey);
        }
    }
    painter.restore();
}

// A group that meets the span in view only at its edge is skipped: with 100 to 500 shown, one from
// 450 to 600 is drawn and one starting at 500 is not. The span is passed on as well, so a title
// can be fitted to the part in view.
void MeterLayout::drawTitles(QPainter& painter, double shownFrom, double shownTo) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Row& row : rows) {
        for (const Group& group : row.groups) {
            if (!group.title.isEmpty() && group.x1 > shownFrom && group.x0 < shownTo)
                MeterTitle::draw(painter, group.title, group.x0, group.x1,
                                 QPointF((group.x0 + group.x1) / 2, row.top + 11), shownFrom, shownTo);
        }
    }
    painter.restore();
}

// The scale runs downwards, with 0 at the top and gr at the bottom. gr divides each mark, so it
// must not be zero. With gr = 20 and a height of 100, a mark of 5 lies 25 below the top.
void MeterLayout::drawGRStatic(QPainter& painter, const Row& row, double gr) const
{
    const double H = row.meterBottom - row.meterTop;
    const std::vector<double> marks = grMarks(gr);
    for (size_t i = 0; i < marks.size(); ++i) {
        const double m = marks[i];
        const double y = meterSnap(row.meterTop + H * std::min(std::max(m / gr, 0.0), 1.0));
        hLine(painter, gutter - 5, gutter - 1, y, kScaleGrey);
        // Below a height of 78 only marks at even positions in the list keep a number; a mark of 0
        // has none.
        const bool labelled = m > 0 && (H / 6 >= 13 || i % 2 == 0);
        if (labelled)
            MeterBridgeText::draw(painter, QString::number(int(std::round(m))), QPointF(gutter - 8, y), Anchor::trailing,
                                  MeterBridgeText::font(11, QFont::Medium), kScaleGrey);
    }
    // Labels only where they do not run into the next row or off the canvas.
    double nextTop = size.height();
    // Takes the first row in list order that lies further down, so rows must be sorted by top for
    // it to be the nearest. The last row is measured against the canvas height.
    for (const Row& other : rows) {
        if (other.top > row.top) {
            nextTop = other.top;
            break;
        }
    }
    const bool labels = row.meterBottom + 20 <= nextTop;
    for (const Group& group : row.groups) {
        hLine(painter, group.x0 + 2, group.x1 - 2, meterSnap(row.meterTop), kGroupLine);
        const double q = group.meters.empty() ? 0 : (group.x1 - group.x0) / double(group.meters.size());
        for (const Meter& meter : group.meters) {
            const QRectF bar(meter.x - bw / 2, row.meterTop, bw, H);
            trough(painter, bar, true);
            for (size_t i = 1; i < marks.size(); ++i)
                hLine(painter, bar.left() - 3, bar.right() + 3,
                      meterSnap(row.meterTop + H * std::min(std::max(marks[i] / gr, 0.0), 1.0)), kTick);
            if (!labels)
                continue;
            const double size = meter.label.size() <= 2 ? 14 : std::min(std::max(0.4 * q, 10.5), 13.0);
            MeterBridgeText::draw(painter, meter.label, QPointF(meter.x, row.meterBottom + 15), Anchor::centre,
                                  MeterBridgeText::font(size, QFont::Medium), kLabelGrey);
        }
    }
}

// Draws the bars from one flat list of levels, using the same rectangles as the static layer. With
// fresh false it adds no bars at all, rather than repeating old levels.
void MeterLayout::drawLevels(LayerKit& kit, const std::vector<float>& db, bool fresh) const
{
    if (!fresh)
        return;
    // Checks the layout's indices against the list: one shorter than the layout expects leaves
    // bars out instead of being read past its end.
    auto value = [&](int index) -> std::optional<float> {
        if (index < 0 || size_t(index) >= db.size())
            return std::nullopt;
        return db[size_t(index)];
    };
    for (const Row& row : rows) {
        const double H = row.meterBottom - row.meterTop;
        for (const Group& group : row.groups) {
            for (const Meter& meter : group.meters) {
                if (!meter.idx)
                    continue;
                if (row.gr) {
                    const std::optional<float> v = value(*meter.idx);
                    if (!v)
                        continue;
                    // Reductions come as negative numbers; zero, positive values and NaN all
                    // become 0. With gr = 20 and H = 100, -5 hangs 25 down from the top, less than
                    // 0.5 is left out, and values beyond gr stop at the bottom.
                    const double g = *v < 0 ? -double(*v) : 0.0;
                    if (g >= 0.5)
                        kit.fillRounded(QRectF(meter.x - bw / 2, row.meterTop, bw, H * std::min(g / *row.gr, 1.0)), 0,
                                        row.grColor);
                    continue;
                }
                const std::vector<QRectF> bars = barRects(meter, bw, row.meterTop, row.meterBottom);
                for (size_t k = 0; k < bars.size(); ++k) {
                    // The right bar of a pair reads the index after the left one's.
                    if (const std::optional<float> v = value(*meter.idx + int(k)))
                        levelBar(kit, bars[k], row.meterTop, row.meterBottom, *v);
                }
            }
        }
    }
    for (const Side& entry : side) {
        const std::vector<QRectF> bars = sideRects(entry.x, entry.stereo);
        for (size_t k = 0; k < bars.size(); ++k) {
            if (const std::optional<float> v = value(entry.idx + int(k)))
                levelBar(kit, bars[k], sideTop, sideBottom, *v);
        }
    }
}
