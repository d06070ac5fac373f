/*
 * Draws a vertical 0 to 12 dB gain reduction scale in two layers: paintEvent() paints the fixed
 * well, ticks and numbers, and a canvas laid over the whole widget paints the moving bar.
 * install() gives the canvas two functions: read() turns the meters into an optional reduction,
 * and draw() turns that into a bar. They work on copies of the strip and the group flag, so a
 * change of group has to go through install() again.
 */
#include "pages/main/GRScale.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/LiveCanvasView.h"
#include "look/Theme.h"
#include "model/Meters.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const LiveGradient& grBarFill()
{
    static const LiveGradient fill = [] {
        QColor pale = Theme::accent;
        pale.setAlphaF(0.65f);
        return LiveGradient { { pale, 0 }, { Theme::accent, 1 } };
    }();
    return fill;
}

// Tick i stands for 2 * i dB. draw() uses the same 4-pixel margins, so bar ends meet ticks: at
// height 190, 6 dB gives 182 * 6 / 12 + 4 = 95 and tick 3 gives 182 * 3 / 6 + 4 = 95. Change both
// together.
double grScaleY(double h, int i)
{
    return (h - 8) * i / 6.0 + 4;
}

} // namespace

GRScale::GRScale(const Strip& strip, bool inGroup, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), strip_(strip), inGroup_(inGroup), canvas_(new LiveCanvasView(this, hub, clock))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setMinimumSize(50, 60);
    setMaximumHeight(190);
    install();
}

void GRScale::setInGroup(bool inGroup)
{
    if (inGroup == inGroup_)
        return;
    inGroup_ = inGroup;
    install();
}

void GRScale::install()
{
    const Strip strip = strip_;
    const bool inGroup = inGroup_;
    LiveCanvasView* canvas = canvas_;
    canvas_->setCanvas<std::optional<float>>(
        [strip, inGroup, canvas](const Meters& m) { return read(strip, inGroup, m, canvas->now()); }, 0,
        [](LayerKit& kit, QSizeF size, const std::optional<float>& g) { draw(kit, size, g); });
}

std::optional<float> GRScale::read(const Strip& strip, bool inGroup, const Meters& meters, double now)
{
    if (!inGroup || !strip.is(Strip::Kind::ch) || !meters.profile.hasAutomix(strip))
        return std::nullopt;
    // The negated "less than" makes a NaN age count as stale too.
    if (!(now - meters.automixAt < Meters::staleAfter))
        return std::nullopt;
    const int64_t n = strip.number();
    if (n < 1 || size_t(n) > meters.automix.size())
        return std::nullopt;
    const float a = meters.automix[size_t(n - 1)];
    // A positive or NaN gain reads as 0 dB, which is a value and not the same as none.
    if (!(a <= 0))
        return 0.0f;
    // A gain of -3.3 dB becomes 13.2, rounds to 13 and gives 3.25.
    return float(std::round(-4.0 * double(a)) / 4.0);
}

void GRScale::draw(LayerKit& kit, QSizeF size, const std::optional<float>& reduction)
{
    if (!reduction || !(*reduction > 0.05f))
        return;
    const double h = size.height();
    const double g = std::min(double(*reduction), 12.0);
    const double yg = (h - 8) * g / 12.0 + 4;
    const QRectF bar(2.5, 2.5, 9, std::max(yg - 2.5, 0.0));
    kit.fillGradientRect(bar, std::min({ 2.0, bar.width() / 2, bar.height() / 2 }), grBarFill(), 2, yg);
    // The canvas lies above the outline from paintEvent(), so the bar would cover it; it is
    // stroked again on top.
    kit.strokeRounded(QRectF(0.5, 0.5, 13, h - 1), 4, QColor::fromRgbF(1, 1, 1, 0.16f), 1);
}

void GRScale::resizeEvent(QResizeEvent*)
{
    canvas_->setGeometry(rect());
}

void GRScale::paintEvent(QPaintEvent*)
{
    const double h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(0, 0, 14, h), 4, 4);
    p.fillPath(well, Theme::well);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.07f), 1));
    for (int i = 1; i <= 5; ++i)
        p.drawLine(QPointF(3, grScaleY(h, i)), QPointF(11, grScaleY(h, i)));
    QPainterPath edge;
    edge.addRoundedRect(QRectF(0.5, 0.5, 13, h - 1), 4, 4);
    p.strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 1));
    p.setFont(ControlFonts::font(11.5, QFont::DemiBold, true));
    for (int i = 0; i <= 6; ++i) {
        const double y = grScaleY(h, i);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.5f), 1));
        p.drawLine(QPointF(17, y), QPointF(22, y));
        p.setPen(QColor::fromRgbF(1, 1, 1, 0.75f));
        // The end labels stand a little inside their ticks, so their digits'
        // ink stays inside the scale.
        const double ty = std::clamp(y, 6.0, std::max(h - 6.0, 6.0));
        p.drawText(QRectF(25, ty - 8, std::max(width() - 25.0, 0.0), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(2 * i));
    }
}
