/*
 * Shows a getter's boolean as a glowing key face. Two states are kept apart: lit_ is the value
 * last read, light_ the brightness on screen. The tracker's callback runs sync, which reads the
 * getter and either sets light_ at once or starts fade_, whose ticks write light_ and request a
 * repaint. paintEvent hands the current brightness to the static paintFace, which needs no key
 * object.
 */
#include "controls/graph/GraphLampKey.h"

#include "look/OKLab.h"
#include "controls/ControlFonts.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

GraphLampKey::GraphLampKey(const QString& title, std::function<bool()> lit, const QColor& tint, double height,
                           double font, QWidget* parent)
    : QAbstractButton(parent)
    , read_(std::move(lit))
    , tint_(tint)
    , height_(height)
    , font_(font)
    , tracker_(this, [this] { sync(false); })
{
    setText(title);
    setFixedHeight(int(std::ceil(height)));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(fadeMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        light_ = v.toDouble();
        update();
    });
    // Must come after fade_ is made, since sync stops it. The initial read sets the brightness
    // directly, so a new key does not fade in.
    sync(true);
}

void GraphLampKey::setLit(std::function<bool()> lit)
{
    read_ = std::move(lit);
    sync(false);
}

void GraphLampKey::setTint(const QColor& tint)
{
    tint_ = tint;
    update();
}

void GraphLampKey::setFaceOpacity(double opacity)
{
    if (opacity_ != opacity) {
        opacity_ = opacity;
        update();
    }
}

void GraphLampKey::sync(bool initial)
{
    bool now = false;
    {
        ObservationScope scope(tracker_);
        // An empty getter reads as unlit, because calling an empty std::function would throw.
        now = read_ ? read_() : false;
    }
    if (!initial && now == lit_)
        return;
    lit_ = now;
    fade_->stop();
    // A hidden key takes its end brightness at once, as nobody would see the fade.
    if (initial || !isVisible()) {
        light_ = now ? 1 : 0;
        update();
        return;
    }
    // Starts from the brightness on screen, so a change in mid-fade does not jump: turned off at
    // 0.6, the key runs from 0.6 to 0.
    fade_->setStartValue(light_);
    fade_->setEndValue(now ? 1.0 : 0.0);
    fade_->start();
}

QSize GraphLampKey::sizeHint() const
{
    const QFontMetricsF fm(ControlFonts::font(font_, QFont::Bold));
    return { int(std::ceil(fm.horizontalAdvance(text()) + 20)), int(std::ceil(height_)) };
}

QSize GraphLampKey::minimumSizeHint() const
{
    return sizeHint();
}

void GraphLampKey::paintFace(QPainter& p, const QRectF& rect, const QString& title, const QColor& tint,
                             double fontSize, double light)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 6, 6);
    p.setClipPath(shape);
    p.fillPath(shape, Theme::raised);
    if (light > 0) {
        QRadialGradient glow(QPointF(0.5, 0.5), 0.4);
        // Centre and radius are fractions of the shape's box, so the glow stretches with a wide
        // key.
        glow.setCoordinateMode(QGradient::ObjectBoundingMode);
        glow.setColorAt(0, OKLab::towardsWhite(tint, 0.35));
        glow.setColorAt(0.5, tint);
        glow.setColorAt(1, OKLab::towardsBlack(tint, 0.4));
        p.setOpacity(light);
        p.fillPath(shape, glow);
        p.setOpacity(1);
    }
    // The outline gives way to the glow: alpha 0.12 unlit, 0.06 at half light, none when fully
    // lit.
    QColor outline = QColor::fromRgbF(1, 1, 1, float(0.12 * (1 - light)));
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
    const QColor litInk = OKLab::towardsBlack(tint, 0.85);
    const QColor offInk = QColor::fromRgbF(1, 1, 1, 0.72f);
    const QColor ink = OKLab::mix(offInk, litInk, light);
    p.setPen(ink);
    p.setFont(ControlFonts::font(fontSize, QFont::Bold));
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, title);
    p.restore();
}

void GraphLampKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(opacity_);
    paintFace(p, QRectF(rect()), text(), tint_, font_, light_);
}
