/*
 * Draws a faint full ring with a brighter 100-degree arc turning on it. The animation writes
 * angle_ and asks for a repaint, and runs between the show and hide events. In an automated run
 * turn_ stays null, so both handlers do nothing and the arc rests at its initial 90 degrees.
 */
#include "account/SmallSpinner.h"

#include "environment/AutomatedRun.h"

#include <QPainter>
#include <QVariantAnimation>

SmallSpinner::SmallSpinner(int size, QColor colour, QWidget* parent)
    : QWidget(parent), size_(size), colour_(colour)
{
    setFixedSize(size, size);
    if (!AutomatedRun::active()) {
        turn_ = new QVariantAnimation(this);
        turn_->setStartValue(0);
        turn_->setEndValue(360);
        turn_->setDuration(900);
        turn_->setLoopCount(-1);
        connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            angle_ = v.toInt();
            update();
        });
    }
}

void SmallSpinner::showEvent(QShowEvent*)
{
    if (turn_)
        turn_->start();
}

void SmallSpinner::hideEvent(QHideEvent*)
{
    if (turn_)
        turn_->stop();
}

void SmallSpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 the stroke is 2 wide; at size 8 the floor lifts 1.0 to 1.5. Insetting by a whole
    // stroke keeps its outer half inside the widget.
    const qreal w = qMax(1.5, size_ / 8.0);
    const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
    QColor track = colour_;
    track.setAlphaF(colour_.alphaF() * 0.25);
    p.setPen(QPen(track, w));
    p.drawEllipse(r);
    p.setPen(QPen(colour_, w, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts sixteenths of a degree, counterclockwise from three o'clock, so the minus
    // sign makes the arc turn clockwise.
    p.drawArc(r, -angle_ * 16, 100 * 16);
}
