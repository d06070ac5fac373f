/*
 * Draws a parametric EQ graph as a stack: the grid and labels on the EQGraph widget, an optional
 * live RTA overlay, and on top a face with the response curve and band points. The face caches its
 * picture and rebuilds it when its size or observed model values change; the rebuild also records
 * where the handles are, and the mouse code works from those positions. A drag writes parameters
 * to the model rather than moving the picture itself. Face and grid share EQGraph::y() and
 * graphX(), so curve, points and lines agree.
 */
#include "controls/graph/EQGraph.h"

#include "controls/ValueControl.h"
#include "controls/ValueText.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/graph/GraphStyle.h"
#include "eq/EQCore.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "model/StripEQ.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Grid lines sit on half pixels, a quarter in, so a 1-pt line stays crisp.
double graphSnap(double c)
{
    // For example, 10.1 becomes 10.25 and 10.3 becomes 10.75.
    return std::round(2 * c) / 2 + 0.25;
}

double graphX(double hz, double w)
{
    // Logarithmic scale with 20 Hz at 0 and 20 kHz at w; 200 Hz falls at a third of the width.
    // Lower frequencies give a negative x.
    return w * std::log(hz / 20) / std::log(1000.0);
}

QColor graphAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

bool graphEQOn(MixerModel& m, const Strip& strip)
{
    const ParamBox::Value& v = m.box(strip.base() + QStringLiteral("/eq/on")).v();
    // A value that is missing or has no integer form counts as off.
    const std::optional<int64_t> on = v ? v->asInt() : std::nullopt;
    return on && *on != 0;
}

bool graphHasEQ(const Strip& strip)
{
    return strip.eqBands() > 0;
}

} // namespace

// ---- response, markers and handles ------------------------------------------

class EQGraphFace : public ValueControl {
public:
    EQGraphFace(EQGraph& graph, MixerModel& model)
        : ValueControl(model, &graph), graph_(graph), cache_(this, [this] {
            stale_ = true;
            update();
        })
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void invalidate()
    {
        stale_ = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal dpr = devicePixelRatioF();
        if (stale_ || picture_.size() != size() * dpr) {
            ObservationScope scope(cache_);
            rebuild(dpr);
        }
        QPainter p(this);
        p.drawPixmap(0, 0, picture_);
    }
    // No update() is needed, because Qt repaints a visible widget after a resize.
    void resizeEvent(QResizeEvent*) override { stale_ = true; }

    bool acceptsPress(const QPointF& pos) const override
    {
        return hit(pos).has_value();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // held_ is set before the base class sees the press, because the drag and tap handlers
        // choose their band from it.
        held_ = hit(event->position());
        ValueControl::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        held_ = hit(event->position());
        ValueControl::mouseDoubleClickEvent(event);
    }
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers) override
    {
        if (!held_)
            return;
        // The start point is taken once per drag and the whole translation is added to it. Reading
        // the handle's current place each time would add the movement again and again, as the
        // handle is redrawn while it moves.
        if (!start_)
            start_ = held_->second;
        const double w = width(), h = height(), mid = h / 2;
        const double x = std::clamp(start_->x() + translation.x(), 0.0, w);
        const double y = std::clamp(start_->y() + translation.y(), 6.0, h - 6);
        const QString q = bandPrefix(held_->first);
        beginGesture(q + QStringLiteral("f"));
        // x is already logarithmic in frequency, so its share of the width is written as it
        // stands.
        writeNow(q + QStringLiteral("f"), w > 0 ? x / w : 0);
        // Inverts EQGraph::y() to get decibels, then maps −15 to +15 dB onto 0 to 1. With a height
        // of 212 and a range of 20, y = 56 gives 50 / 100 × 20 = 10 dB, written as 25 / 30, about
        // 0.833.
        writeNow(q + QStringLiteral("g"), ((mid - y) / (mid - 6) * graph_.range_ + 15) / 30);
    }
    void dragEnded() override
    {
        start_.reset();
        endGesture();
    }
    void tapped(int clicks) override
    {
        // On the gain scale used in dragChanged(), 0.5 is 0 dB, so a double tap flattens the band.
        if (clicks >= 2 && held_)
            writeNow(bandPrefix(held_->first) + QStringLiteral("g"), 0.5);
    }

private:
    using Spot = std::pair<int, QPointF>;

    QString bandPrefix(int band) const
    {
        return graph_.strip_.base() + QStringLiteral("/eq/") + QString::number(band) + QLatin1Char('/');
    }
    // Band points as last drawn.
    std::optional<Spot> hit(const QPointF& pos) const
    {
        // Searches backwards because later bands are painted on top, so where handles overlap the
        // visible one is taken. The distance of 9 equals the drawn radius.
        for (auto it = spots_.rbegin(); it != spots_.rend(); ++it)
            if (std::hypot(it->second.x() - pos.x(), it->second.y() - pos.y()) <= 9)
                return *it;
        return std::nullopt;
    }
    void rebuild(qreal dpr);

    EQGraph& graph_;
    ObservationTracker cache_;
    QPixmap picture_;
    bool stale_ = true;
    std::vector<Spot> spots_;
    std::optional<Spot> held_;
    std::optional<QPointF> start_;
};

void EQGraphFace::rebuild(qreal dpr)
{
    // Cleared before the early return below, so a face without a model or size keeps its
    // transparent picture instead of rebuilding at every paint.
    stale_ = false;
    picture_ = QPixmap(size() * dpr);
    picture_.setDevicePixelRatio(dpr);
    picture_.fill(Qt::transparent);
    // Only editable bands are added again further down, so a read-only graph or a graphic EQ has
    // no handles and accepts no presses.
    spots_.clear();
    MixerModel* m = model();
    if (!m || width() <= 0 || height() <= 0)
        return;
    const Strip& strip = graph_.strip_;
    const double w = width(), h = height(), range = graph_.range_;
    const bool on = graphEQOn(*m, strip);
    const MixerModel::EQSummary summary = graphHasEQ(strip) ? m->summaryEQ(strip) : MixerModel::EQSummary {};
    const bool editable = graph_.interactive_ && !summary.geq;
    const std::vector<EQCore::Coef> lowCut = EQCore::lowCutCoefs(*m, strip);
    const std::vector<EQCore::Band>& bands = summary.bands;

    QPainter p(&picture_);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);

    if (!bands.empty() || !lowCut.empty()) {
        std::vector<EQCore::Coef> chain;
        // Switching the EQ off leaves the bands out of the chain, but the low cut is still added
        // and keeps shaping the curve.
        if (on)
            for (const EQCore::Band& b : bands)
                chain.push_back(EQCore::coef(b, 48000));
        chain.insert(chain.end(), lowCut.begin(), lowCut.end());
        const EQCore::Table table = EQCore::table(w, 1.5);
        const std::vector<double> db = table ? EQCore::curve(chain, *table) : std::vector<double> {};
        QPainterPath line;
        // The fill starts and ends on the centre line, so it covers the area between the curve and
        // 0 dB, above or below.
        QPainterPath fill(QPointF(0, h / 2));
        size_t i = 0;
        // The step must match the 1.5 given to EQCore::table(), since db[i] belongs to the i-th x.
        // Points without an entry are drawn at 0 dB.
        for (double x = 0; x <= w; x += 1.5, ++i) {
            const double v = i < db.size() ? db[i] : 0.0;
            // The limit lies beyond the visible range, so a steep curve leaves through the edge
            // instead of running flat along it. With a range of 20 it is ±24 dB, which at a height
            // of 212 reaches y = −14.
            const QPointF pt(x, graph_.y(std::clamp(v, -1.2 * range, 1.2 * range), h));
            if (i == 0)
                line.moveTo(pt);
            else
                line.lineTo(pt);
            fill.lineTo(pt);
        }
        fill.lineTo(w, h / 2);
        fill.closeSubpath();
        const QColor c = on ? EQUI::orange : QColor::fromRgbF(1, 1, 1, 0.5f);
        p.fillPath(fill, graphAlpha(c, on ? 0.3 : 0.06));
        const double lw = editable ? 2.2 : 2.0;
        if (on)
            p.strokePath(line, QPen(graphAlpha(c, 0.16), 3.2 * lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.strokePath(line, QPen(c, lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

    for (size_t i = 0; i < bands.size(); ++i) {
        const EQCore::Band& b = bands[i];
        // Types 0 and 5 have their point on the 0 dB line whatever g holds.
        const double g = (b.type == 0 || b.type == 5) ? 0 : b.g;
        const QPointF at(graphX(b.f, w), graph_.y(g, h));
        const QColor c = Theme::band[i % 6];
        if (!editable) {
            p.setPen(Qt::NoPen);
            p.setBrush(graphAlpha(c, on ? 1 : 0.45));
            p.drawEllipse(at, 4, 4);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.5f), 1));
            p.drawEllipse(at, 3.5, 3.5);
            continue;
        }
        // Bands count from 1 in the parameter paths, so index 0 is stored as band 1, the number
        // bandPrefix() needs.
        spots_.emplace_back(int(i) + 1, at);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(at, 9, 9);
        p.setFont(GraphStyle::labelFont(10, QFont::Black));
        p.setPen(QColor::fromRgbF(0, 0, 0, 0.8f));
        p.drawText(QRectF(at.x() - 9, at.y() - 9, 18, 18), Qt::AlignCenter, QString::number(i + 1));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.35f), 1));
        p.drawEllipse(at, 8.5, 8.5);
    }
    // The clip ends here so that it cannot shave the outer edge of the border.
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(GraphStyle::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}

// ---- the graph ----------------------------------------------------------------

EQGraph::EQGraph(MixerModel& model, const Strip& strip, bool interactive, double range, QWidget* parent, MeterHub* hub)
    : QWidget(parent)
    , model_(model)
    , strip_(strip)
    , interactive_(interactive)
    , range_(range > 0 ? range : 20)
    , tracker_(this, [this] { update(); })
{
    if (interactive_) {
        overlay_ = new LiveCanvasView(this, hub);
        MixerModel* m = &model_;
        overlay_->setCanvas<std::vector<float>>(
            [m](const Meters& meters) { return GraphStyle::rtaRead(meters, m->now()); }, 0,
            [m](LayerKit& kit, QSizeF size, const std::vector<float>& levels) {
                // The path below reads exactly 100 levels, so a shorter reading draws nothing.
                if (levels.size() < 100)
                    return;
                const double w = size.width(), h = size.height();
                const MixerProfile& profile = m->profile();
                QPainterPath path(QPointF(w * profile.rtaPlotPosition(0), h));
                for (int k = 0; k < 100; ++k) {
                    // Maps −90 to 0 dB onto 0 to 1, and the top reaches 92% of the height: −45 dB
                    // gives 0.5 and rises to 0.46 h.
                    const double level = std::clamp((double(levels[size_t(k)]) + 90) / 90, 0.0, 1.0);
                    path.lineTo(w * profile.rtaPlotPosition(k), h - 0.92 * h * level);
                }
                path.lineTo(w * profile.rtaPlotPosition(99), h);
                path.closeSubpath();
                kit.fillGradient(path, GraphStyle::rtaFill(), 0, h);
            });
        overlay_->hide();
    }
    // Created after the overlay so that the curve and handles lie above the RTA.
    face_ = new EQGraphFace(*this, model);
}

EQGraph::~EQGraph() = default;

QWidget* EQGraph::face() const
{
    return face_;
}

void EQGraph::setStrip(const Strip& strip)
{
    if (strip_ == strip)
        return;
    strip_ = strip;
    update();
    // The face keeps its own picture, so updating this widget alone would leave the old strip's
    // curve in place.
    face_->invalidate();
}

double EQGraph::y(double db, double h) const
{
    const double mid = h / 2;
    // Plus and minus range_ land 6 units inside the edges. At a height of 212 and a range of 20,
    // +10 dB is 106 − 100 × 0.5 = 56. The constructor replaces a range of zero or less by 20, so
    // the division holds.
    return mid - (mid - 6) * db / range_;
}

void EQGraph::setEditable(bool editable)
{
    editable_ = editable;
    if (overlay_)
        overlay_->setVisible(editable);
}

void EQGraph::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    const bool geq = graphHasEQ(strip_) && model_.summaryEQ(strip_).geq;
    // Whether the strip has a graphic EQ is read here, inside the tracked scope, so the editable
    // state follows the model at paint time. The comparison avoids touching the overlay's
    // visibility at every paint.
    if (editable_ != (interactive_ && !geq))
        setEditable(interactive_ && !geq);
    const double w = width(), h = height();
    QPainter p(this);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    GraphStyle::background(p, size());
    for (double d : { 10.0, 100.0, 1000.0, 10000.0 }) {
        for (int m = 1; m <= 9; ++m) {
            const double f = m * d;
            // The first decade starts at 10 Hz, so 10 and 20 are skipped and its lines begin at
            // 30. The last stops at 10 kHz, because 20 kHz is the right edge.
            if (f > 20 && f < 20000)
                GraphStyle::vline(p, graphSnap(graphX(f, w)), 0, h, m == 1 ? GraphStyle::gridMajor : GraphStyle::gridMinor, 1);
        }
    }
    for (double g = -range_; g <= range_; g += 10) {
        // The two limits get no line: a range of 20 draws −10, 0 and +10.
        if (std::abs(g) < range_)
            GraphStyle::hline(p, graphSnap(y(g, h)), 0, w, std::abs(g) < 1e-9 ? GraphStyle::zero : GraphStyle::gridMinor, 1);
    }
    if (editable_) {
        const QFont font = GraphStyle::labelFont(10);
        const QFontMetricsF fm(font);
        p.setFont(font);
        p.setPen(GraphStyle::label);
        // On a narrow graph 10k would run into the 20k at the right edge; it gives way.
        const double lastLeft = w - 4 - fm.horizontalAdvance(EQCore::hzLabel(20000));
        for (double f : { 20.0, 100.0, 1000.0, 10000.0, 20000.0 }) {
            const QString text = EQCore::hzLabel(f);
            const double tw = fm.horizontalAdvance(text);
            // Labels stand 4 units right of their frequency, except 20 kHz, which is set against
            // the right edge because it would otherwise fall outside.
            const double left = f < 20000 ? std::max(0.0, graphX(f, w)) + 4 : w - 4 - tw;
            if (f < 20000 && left + tw + 4 > lastLeft)
                continue;
            p.drawText(QRectF(left, h - 8 - fm.height() / 2, tw + 2, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
}

void EQGraph::resizeEvent(QResizeEvent*)
{
    if (overlay_) {
        overlay_->setGeometry(rect());
        // The overlay is a separate widget that the clip in paintEvent() does not reach, so a mask
        // rounds its corners.
        overlay_->setMask(GraphStyle::frameMask(size(), 8));
    }
    face_->setGeometry(rect());
}
