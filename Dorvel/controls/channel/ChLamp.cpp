/*
 * Paints a lamp that fades between dark and lit. setLit picks the target, the animation moves
 * `glow_` towards it, and each step asks for a repaint that layers the raised base, the glow, the
 * edge and then the owner's ink. The static shape and face functions work only from their
 * arguments, so the same look can be drawn without a lamp widget.
 */
#include "controls/channel/ChLamp.h"

#include "controls/channel/ChLayout.h"
#include "look/OKLab.h"
#include "look/Theme.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

ChLamp::ChLamp(bool lit, const QColor& color, double radius, bool circle, QWidget* parent)
    : QWidget(parent), lit_(lit), color_(color), radius_(radius), circle_(circle), glow_(lit ? 1.0 : 0.0)
{
    // Clicks pass through to the widget underneath, so a lamp can lie on a button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        glow_ = v.toDouble();
        update();
    });
}

const QColor& ChLamp::offInk()
{
    static const QColor colour = QColor::fromRgbF(1, 1, 1, 0.72f);
    return colour;
}

void ChLamp::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    fade_.stop();
    // Starts from the glow now on show, not from 0 or 1: a lamp switched off at 0.4 fades down
    // from 0.4 without a jump.
    fade_.setStartValue(glow_);
    fade_.setEndValue(lit ? 1.0 : 0.0);
    fade_.setDuration(lit ? onMs : offMs);
    fade_.setEasingCurve(lit ? QEasingCurve::OutQuad : QEasingCurve::InQuad);
    if (!isVisible()) {
        // Nothing to watch: jump to the end.
        glow_ = lit ? 1.0 : 0.0;
        update();
        return;
    }
    fade_.start();
}

void ChLamp::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void ChLamp::setInk(std::function<void(QPainter&, const QRectF&)> ink)
{
    ink_ = std::move(ink);
    update();
}

void ChLamp::setOpacity(double opacity)
{
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
}

QPainterPath ChLamp::shape(const QRectF& rect, double radius, bool circle)
{
    QPainterPath path;
    if (circle) {
        // The circle takes the shorter side and is centred: a 40 by 28 box gives a diameter of 28,
        // starting 6 in from the left.
        const double d = std::min(rect.width(), rect.height());
        path.addEllipse(QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
    } else {
        const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
        path.addRoundedRect(rect, r, r);
    }
    return path;
}

QColor ChLamp::edgeAt(double glow)
{
    const QColor lit = QColor::fromRgbF(1, 1, 1, 0.22f);
    return glow >= 1 ? lit : (glow <= 0 ? chOffLine() : OKLab::mix(chOffLine(), lit, glow));
}

void ChLamp::face(QPainter& p, const QPainterPath& shape, const QColor& color, double glow)
{
    face(p, shape, color, glow, edgeAt(std::clamp(glow, 0.0, 1.0)));
}

void ChLamp::face(QPainter& p, const QPainterPath& shape, const QColor& color, double glow, const QColor& edge)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape, Theme::raised);
    glow = std::clamp(glow, 0.0, 1.0);
    if (glow > 0) {
        // Coordinates are fractions of the shape's bounding box, so the glow stretches with a wide
        // key. The corners lie about 0.71 from the centre, inside the radius of 0.85, so the
        // darkest stop is never quite reached.
        QRadialGradient gradient(QPointF(0.5, 0.5), 0.85);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, OKLab::mix(color, Qt::white, 0.28));
        gradient.setColorAt(0.5, color);
        gradient.setColorAt(1, OKLab::mix(color, Qt::black, 0.45));
        const double base = p.opacity();
        // Multiplies the opacity already set, so a dimmed lamp stays dimmed: 0.5 at a glow of 0.4
        // fills at 0.2.
        p.setOpacity(base * glow);
        p.fillPath(shape, gradient);
        p.setOpacity(base);
    }
    // A one-point edge inside the shape: stroke it clipped to the shape.
    p.setClipPath(shape, Qt::IntersectClip);
    // The stroke is centred on the outline and the clip removes its outer half, so a width of 2
    // leaves one point inside.
    p.setPen(QPen(edge, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

void ChLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // face() restores the painter when it is done, so this opacity still holds for the ink, while
    // the clip and edge pen do not reach it.
    p.setOpacity(opacity_);
    face(p, shape(QRectF(rect()), radius_, circle_), color_, glow_, edge(std::clamp(glow_, 0.0, 1.0)));
    if (ink_)
        ink_(p, QRectF(rect()));
}
