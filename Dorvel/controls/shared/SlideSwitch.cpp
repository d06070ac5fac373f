/*
 * Draws a title on the left and a switch track against the right edge. A click changes nothing
 * here: setOn() is the one place that writes on_, and it repaints and renews the accessible
 * description when the value differs.
 */
#include "controls/shared/SlideSwitch.h"

#include "controls/shared/FaceText.h"
#include "look/Theme.h"
#include "controls/KeyboardFocus.h"

#include <QPainter>

#include <cmath>

SlideSwitch::SlideSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(FaceText::font(12, QFont::DemiBold));
}

void SlideSwitch::setOn(bool on)
{
    if (on_ == on)
        return;
    on_ = on;
    setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    update();
}

QSize SlideSwitch::sizeHint() const
{
    return QSize(int(std::ceil(FaceText::width(font(), text()))) + 6 + 28, 20);
}

void SlideSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal textW = FaceText::width(font(), text());
    FaceText::drawFitted(p, QRectF(0, 0, textW + 1, height()), text(), font(), Theme::text);
    const QRectF track(width() - 28, (height() - 16) / 2.0, 28, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(on_ ? Theme::accent : Theme::raised);
    p.drawRoundedRect(track, 8, 8);
    p.setPen(QPen(Theme::edge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    // Both ends leave 2 pixels: the 12-pixel knob starts at 2 when off and at 14 of the 28-pixel
    // track when on, ending at 26.
    const qreal knobX = on_ ? track.right() - 14 : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(knobX, track.top() + 2, 12, 12));
    if (KeyboardFocus::reached(this))
        FaceText::focusRing(p, track.adjusted(-3, -3, 3, 3), 11);
}
