#include "pages/input/InLamp.h"

#include "look/OKLab.h"
#include "look/Theme.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

InLamp::InLamp(bool lit, const QColor& color, double radius, QWidget* parent)
    : QWidget(parent), lit_(lit), color_(color), radius_(radius), glow_(lit ? 1.0 : 0.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        glow_ = v.toDouble();
        update();
    });
}

QColor InLamp::offInk()
{
    return QColor::fromRgbF(1, 1, 1, 0.75f);
}

QColor InLamp::ink(bool lit, const QColor& color)
{
    return lit ? OKLab::mix(color, Qt::black, 0.82) : offInk();
}

void InLamp::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    fade_.stop();
    if (!isVisible()) {
        // Nobody watches: no fade.
        glow_ = lit ? 1.0 : 0.0;
        update();
        return;
    }
    fade_.setStartValue(glow_);
    fade_.setEndValue(lit ? 1.0 : 0.0);
    fade_.setDuration(lit ? onMs : offMs);
    fade_.setEasingCurve(lit ? QEasingCurve::OutQuad : QEasingCurve::InQuad);
    fade_.start();
}

void InLamp::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void InLamp::setInk(std::function<void(QPainter&, const QRectF&)> ink)
{
    ink_ = std::move(ink);
    update();
}

void InLamp::setOpacity(double opacity)
{
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
}

void InLamp::paintFace(QPainter& p, const QRectF& rect, const QColor& color, double radius, double glow)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    shape.addRoundedRect(rect, r, r);
    p.fillPath(shape, Theme::raised);
    glow = std::clamp(glow, 0.0, 1.0);
    if (glow > 0) {
        QRadialGradient gradient(QPointF(0.5, 0.5), 0.85);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, OKLab::mix(color, Qt::white, 0.28));
        gradient.setColorAt(0.5, color);
        gradient.setColorAt(1, OKLab::mix(color, Qt::black, 0.45));
        const double base = p.opacity();
        p.setOpacity(base * glow);
        p.fillPath(shape, gradient);
        p.setOpacity(base);
    }
    // A one-point edge inside the shape: a two-point stroke clipped to it.
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(0.18 + 0.04 * glow)), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

void InLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(opacity_);
    paintFace(p, QRectF(rect()), color_, radius_, glow_);
    if (ink_)
        ink_(p, QRectF(rect()));
}
