/*
 * Shows the levels of one strip as thin bars whose parts are separate child widgets. The
 * constructor registers the view with a hub and builds the children; a change of strip, bar count
 * or size throws them away and builds new ones. Incoming levels go through a change test, then
 * become up to three coloured spans for each bar and a shown or hidden clip block. The bars and
 * blocks sit in two parallel lists, so one index must mean the same channel in both.
 */
#include "controls/meters/StripMeterView.h"

#include "console/Law.h"
#include "controls/meters/MeterHub.h"
#include "look/Theme.h"

#include <QPaintEvent>
#include <QRegion>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal barWidth = 3;
constexpr qreal barPitch = 4;
// Changes smaller than this on both sides are not worth moving the bars.
constexpr float threshold = 0.25f;

// Rounds the four edges rather than the size, so two spans that share an edge also meet on the
// same pixel, without gap or overlap. QRect counts its bottom right corner as inside, hence the -
// 1: edges 10 and 14 give rows 10 to 13.
QRect pixelRect(const QRectF& r)
{
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    const int right = int(std::lround(r.right()));
    const int bottom = int(std::lround(r.bottom()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

const QColor StripMeterView::orange = QColor::fromRgbF(1.0f, 0.55f, 0.2f);

qreal StripMeterView::Geo::y(double p) const
{
    const double c = p <= 0 ? 0.0 : (p > 1 ? 1.0 : p);
    return top + travel * (1 - c);
}

qreal StripMeterView::Geo::yOfDB(double db) const
{
    return y(Law::faderValue(db));
}

// One bar: a black well with its three level segments, opaque, so a level
// change repaints only the rows it touched and nothing behind it.
class StripMeterView::Bar final : public QWidget {
public:
    Bar(QWidget* parent, const QRectF& well) : QWidget(parent), well_(well)
    {
        // The widget promises to fill what it is asked to paint, so paintEvent must cover the
        // whole event rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(pixelRect(well));
    }

    const QRectF& well() const { return well_; }
    const std::optional<QRectF>& span(int k) const { return spans_[size_t(k)]; }

    // New spans of the green, yellow and orange segments (view coordinates).
    void setSpans(const std::array<std::optional<QRectF>, 3>& spans)
    {
        QRegion dirty;
        const QPointF origin = pos();
        // Only the rows whose colour changes: between the old and the new
        // top, and between the old and the new bottom, of each segment.
        auto rows = [&](qreal a, qreal b) {
            if (a == b)
                return;
            const QRectF band(well_.left(), std::min(a, b), well_.width(), std::abs(b - a));
            // One pixel of slack for rows the rounding of either edge touches.
            dirty += band.translated(-origin).toAlignedRect().adjusted(0, -1, 0, 1) & rect();
        };
        for (size_t k = 0; k < spans.size(); ++k) {
            const std::optional<QRectF>& was = spans_[k];
            const std::optional<QRectF>& now = spans[k];
            if (was == now)
                continue;
            // A segment that stays visible dirties only the strips its edges crossed: a top moving
            // from 40 to 44 repaints rows 40 to 44 plus the slack, not the rest of the segment.
            if (was && now) {
                rows(was->top(), now->top());
                rows(was->bottom(), now->bottom());
            } else {
                // The segment appeared or vanished, so its full height changes colour.
                const QRectF& r = was ? *was : *now;
                rows(r.top(), r.bottom());
            }
            spans_[k] = now;
        }
        if (!dirty.isEmpty())
            update(dirty);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        // Black goes down first and wipes what the old spans left; the current spans are then
        // drawn over it.
        p.fillRect(event->rect(), Qt::black);
        static const std::array<QColor, 3> colours { Theme::meterGreen, Theme::meterYellow, StripMeterView::orange };
        // Spans are kept in the view's coordinates, while painting happens in the bar's own.
        const QPointF origin = pos();
        for (size_t k = 0; k < spans_.size(); ++k) {
            if (spans_[k])
                p.fillRect(pixelRect(spans_[k]->translated(-origin)), colours[k]);
        }
    }

private:
    QRectF well_;
    std::array<std::optional<QRectF>, 3> spans_;
};

// The clip block above the 0 dB line: shown and hidden, never repainted.
class StripMeterView::Lamp final : public QWidget {
public:
    Lamp(QWidget* parent, const QRectF& frame) : QWidget(parent), frame_(frame)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(pixelRect(frame));
        // Hidden explicitly, so that showing the view does not bring the block up with it;
        // showLevels decides when it is lit.
        setVisible(false);
    }
    const QRectF& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Theme::meterRed);
    }

private:
    QRectF frame_;
};

StripMeterView::StripMeterView(const Strip& strip, bool stereo, const Geo& geo, QWidget* parent, MeterHub* hub)
    : QWidget(parent), strip_(strip), stereo_(stereo), geo_(geo)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    (hub ? *hub : MeterHub::shared()).add(this);
    rebuild();
}

StripMeterView::~StripMeterView() = default;

void StripMeterView::configure(const Strip& strip, bool stereo, const Geo& geo)
{
    const bool same = strip == strip_ && stereo == stereo_ && geo.w == geo_.w && geo.h == geo_.h;
    strip_ = strip;
    stereo_ = stereo;
    geo_ = geo;
    if (!same)
        rebuild();
}

qreal StripMeterView::barX(int bar) const
{
    // Leaves one unit free at the right edge. With w = 20, stereo bars start at 12 and 16 and the
    // last ends at 19; a single bar starts at 16.
    const qreal x0 = geo_.w - (stereo_ ? 8 : 4);
    return x0 + barPitch * bar;
}

void StripMeterView::rebuild()
{
    // The lists hold plain pointers to children of this view. Deleting a child also takes it off
    // the parent, but the lists must be cleared here or they would dangle.
    for (Bar* b : bars_)
        delete b;
    for (Lamp* l : lamps_)
        delete l;
    bars_.clear();
    lamps_.clear();
    // New bars have no spans yet. The far-off value makes the next ordinary levels pass the change
    // test in showLevels, even if they equal the ones shown before the rebuild.
    last_ = { -999.0f, -999.0f };
    ++builds_;

    resize(int(std::ceil(std::max<qreal>(geo_.w, 0))), int(std::ceil(std::max<qreal>(geo_.h, 0))));
    // A quarter of the travel down is fader position 0.75, the same value showLevels caps at. With
    // top 10 and travel 200, the well runs from 60 to 210.
    const qreal zero = geo_.top + 0.25 * geo_.travel;
    const qreal bottom = geo_.top + geo_.travel;
    const int count = stereo_ ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto* bar = new Bar(this, QRectF(barX(i), zero, barWidth, bottom - zero));
        // A child added to a parent that is already visible stays hidden until it is shown.
        bar->show();
        bars_.push_back(bar);
        // Four high and starting five above the line, so one unit stays empty between block and
        // bar.
        lamps_.push_back(new Lamp(this, QRectF(barX(i), zero - 5, barWidth, 4)));
    }
}

QRectF StripMeterView::well(int bar) const
{
    if (bar < 0 || size_t(bar) >= bars_.size())
        return {};
    return bars_[size_t(bar)]->well();
}

std::optional<QRectF> StripMeterView::segment(int bar, Segment which) const
{
    if (bar < 0 || size_t(bar) >= bars_.size())
        return std::nullopt;
    if (which == Segment::red) {
        const Lamp* lamp = lamps_[size_t(bar)];
        // isHidden asks for the block's own flag, so the answer holds even while the view itself
        // is not on screen.
        if (lamp->isHidden())
            return std::nullopt;
        return lamp->frame();
    }
    // The enum order green, yellow, orange must match the order of spans passed to setSpans.
    return bars_[size_t(bar)]->span(int(which));
}

void StripMeterView::showLevels(float left, float right)
{
    // last_ is left alone when a change is ignored, so slow drift adds up: steps of 0.1 dB from
    // -20 are shown at the third one, 0.3 dB away.
    if (std::abs(left - last_.first) < threshold && std::abs(right - last_.second) < threshold)
        return;
    last_ = { left, right };

    const qreal y10 = geo_.yOfDB(-10);
    const qreal y3 = geo_.yOfDB(-3);
    const qreal bottom = geo_.top + geo_.travel;
    const float levels[2] = { left, right };
    for (size_t i = 0; i < bars_.size() && i < 2; ++i) {
        double p = Law::faderValue(levels[i]);
        // Levels above the 0.75 line are cut there, because the well ends at it; the clip block
        // tells the rest.
        p = p > 0.75 ? 0.75 : std::clamp(p, 0.0, 1.0);
        const qreal y = geo_.top + geo_.travel * (1 - p);
        const qreal x = barX(int(i));
        auto span = [x](qreal from, qreal to, bool shown) -> std::optional<QRectF> {
            if (!shown)
                return std::nullopt;
            return QRectF(x, from, barWidth, to - from);
        };
        // When y lies between y3 and y10, green fills y10 to bottom, yellow fills y to y10 and
        // orange is absent.
        bars_[i]->setSpans({ span(std::max(y, y10), bottom, y < bottom), span(std::max(y, y3), y10, y < y10),
                             span(y, y3, y < y3) });
        // NaN levels compare false and keep the clip block dark.
        lamps_[i]->setVisible(levels[i] >= 0);
    }
}
