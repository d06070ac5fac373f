/*
 * Draws a send level as a vertical fader and turns drags, double-clicks and wheel turns into
 * writes to one address. Levels are fader positions from 0 to 1. geometry() supplies the travel
 * for both painting and dragging, so in normal mode the cap moves as far as the pointer. A drag
 * opens a gesture on its first live dragChanged(), keeps its starting point in anchor_, and closes
 * the gesture in dragEnded().
 */
#include "pages/sends/SendFader.h"

#include "controls/CapArt.h"
#include "controls/ControlFonts.h"
#include "model/MixerModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor sendFaderWhite(double a)
{
    QColor c(Qt::white);
    c.setAlphaF(float(a));
    return c;
}

double sendFaderClamp(double v)
{
    // The finite test comes first because std::clamp would pass a NaN straight through; NaN and
    // infinities become 0.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

} // namespace

SendFader::SendFader(MixerModel& model, std::optional<QString> address, QWidget* parent)
    : ValueControl(model, parent), address_(std::move(address))
{
    catchWheel();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SendFader::setOpacity(double opacity)
{
    // The column sets the opacity on each refresh, so an unchanged value must not cost a repaint.
    if (opacity_ == opacity)
        return;
    opacity_ = opacity;
    update();
}

double SendFader::Geometry::y(double p) const
{
    // Widget y grows downwards, so the position is inverted: 1 lies at top and 0 at top + travel.
    return top + travel * (1 - sendFaderClamp(p));
}

// At 100 by 300 the cap is 38 by 19, travel is 279, top 10.5, cx 60 and hw 24, so level 0.5 lies
// at y 150. The slot sits 10 px right of the middle to make room for the labels. Unless travel is
// at its floor of 10, the cap stops 1 px short of either end.
SendFader::Geometry SendFader::geometry(double W, double H)
{
    Geometry g {};
    g.capW = std::min(std::max(0.38 * W, 28.0), 44.0);
    g.capH = std::min(std::max(0.2 * H, 16.0), g.capW / 2);
    g.travel = std::max(H - g.capH - 2, 10.0);
    g.top = g.capH / 2 + 1;
    g.cx = W / 2 + 10;
    g.hw = g.capW / 2 + 5;
    return g;
}

QRectF SendFader::capRect(const Geometry& g, double v)
{
    return QRectF(g.cx - g.capW / 2, g.y(v) - g.capH / 2, g.capW, g.capH);
}

bool SendFader::live()
{
    return address_ && known(*address_);
}

void SendFader::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    const CapStyle style = CapStyle::current();
    const bool isKnown = address_ && known(*address_);
    const double v = address_ ? valueOf(*address_) : 0.0;
    const Geometry g = geometry(width(), height());
    travel_ = g.travel;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    // Scale.
    // The marks read as on every other fader scale: true minus signs and
    // the one minus-infinity sign.
    static const std::pair<double, const char16_t*> marks[] = {
        { 1.0, u"10" }, { 0.75, u"0" }, { 0.5, u"\u221210" }, { 0.25, u"\u221230" }, { 0.0, u"\u2212\u221E" }
    };
    // A column too narrow for the labels at their size (many sends on a
    // laptop screen) shrinks them to its room, down to 70 %, rather than
    // cutting their signs off at the fader's edge.
    const double room = std::max(0.0, g.cx - g.hw - 4);
    QFont font = ControlFonts::font(11.5, QFont::DemiBold, true);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const auto& mark : marks)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf16(mark.second)));
    // At a width of 60 the room is 40 - 19 - 4 = 17: a widest label of 20 scales the font by 0.85,
    // while one of 30 would need 0.57 and stops at 0.7.
    if (widest > room && widest > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(0.7, room / widest));
    p.setFont(font);
    for (const auto& [position, label] : marks) {
        // Snaps the mark to the nearest half pixel and then moves it down a quarter: 150.1 becomes
        // 150.25.
        const double y = std::round(2 * g.y(position)) / 2 + 0.25;
        p.setPen(QPen(sendFaderWhite(0.4), 1));
        p.drawLine(QPointF(g.cx - g.hw, y), QPointF(g.cx + g.hw, y));
        p.setPen(sendFaderWhite(0.72));
        const QRectF box(0, y - 10, room, 20);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf16(label));
    }
    // Slot.
    const QRectF slot(g.cx - 3, g.y(1) - 5, 6, g.travel + 10);
    QPainterPath slotPath;
    slotPath.addRoundedRect(slot, 3, 3);
    p.fillPath(slotPath, QColor(0, 0, 0, 217));
    p.setPen(QPen(sendFaderWhite(0.1), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(slot.adjusted(-0.5, -0.5, 0.5, 0.5), 3.5, 3.5);
    // Cap, seen through its window.
    const QRectF window = capRect(g, v);
    const CapStyle::Meta meta = style.meta();
    const double picH = meta.w > 0 ? g.capW * meta.h / meta.w : g.capH;
    // Puts the middle of the picture's line on the window's centre, which marks the level. For a
    // picture 60 high with its line from 0.4 to 0.5, the middle is 0.45 and the picture moves down
    // 3.
    const double shift = picH * (0.5 - (meta.lineTop + meta.lineBottom) / 2);
    const QRectF picture(window.center().x() - g.capW / 2, window.center().y() - picH / 2 + shift, g.capW, picH);
    p.save();
    // setOpacity() replaces the painter's opacity instead of multiplying it, so opacity_ has to be
    // included again.
    p.setOpacity(opacity_ * (isKnown ? 1.0 : 0.45));
    QPainterPath clip;
    clip.addRoundedRect(window, 4, 4);
    p.setClipPath(clip);
    CapArt::paint(p, picture, style, std::nullopt);
    p.setClipping(false);
    p.setPen(QPen(sendFaderWhite(0.12), 0.75));
    p.drawRoundedRect(window.adjusted(0.375, 0.375, -0.375, -0.375), 4, 4);
    p.restore();
}

void SendFader::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    if (!live())
        return;
    const bool isFine = fine(modifiers);
    // An anchor is taken at the start and whenever fine mode flips. Without the second case the
    // new factor would apply to the whole distance dragged so far, and the level would jump.
    if (!anchor_ || anchor_->fine != isFine) {
        double from = valueOf(*address_);
        if (!anchor_) {
            beginGesture(*address_);
        } else {
            // Continue from this drag's last value: its echo may be on the way.
            flushDrag();
            from = dragValue_;
        }
        anchor_ = Anchor { sendFaderClamp(from), translation.y(), isFine };
    }
    const double k = isFine ? 0.2 : 1.0;
    travel_ = geometry(width(), height()).travel;
    // Moving up makes the translation smaller and the level larger. From 0.5 with a travel of 200,
    // 50 px up gives 0.75, or 0.55 in fine mode.
    dragValue_ = std::clamp(anchor_->value - k * (translation.y() - anchor_->y) / std::max(travel_, 1.0), 0.0, 1.0);
    writeDrag(*address_, dragValue_);
}

void SendFader::dragEnded()
{
    // A drag that was never live has no anchor and began no gesture, so there is none to end.
    // Clearing the anchor makes the next drag start from the model's value.
    if (anchor_)
        endGesture();
    anchor_.reset();
}

void SendFader::tapped(int clickCount)
{
    if (clickCount >= 2 && live())
        writeNow(*address_, 0.0);
}

bool SendFader::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    if (!live())
        return false;
    // The converter may yield no step for an event. The turn still counts as handled then, since
    // true is returned for any live fader.
    if (const std::optional<double> notches = wheel_.convert(event)) {
        if (const std::optional<double> next = model()->wheelValue(*address_, *notches, fine(modifiers)))
            writeNow(*address_, std::clamp(*next, 0.0, 1.0));
    }
    return true;
}
