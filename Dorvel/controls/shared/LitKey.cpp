/*
 * Paints a console key and animates the change between dark and lit. State reaches the screen in
 * one direction: sync() reads the getter inside an observation scope and compares the result with
 * lit_, two animations then write lightUp_ and flash_, and paintEvent() copies the fields into a
 * Face that does the drawing. The constructor calls sync(true), which sets the end state without a
 * transition; later runs come from setLit() or the tracker's callback.
 */
#include "controls/shared/LitKey.h"

#include "controls/shared/FaceText.h"
#include "controls/KeyboardFocus.h"

#include <QEasingCurve>
#include <QFocusEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

QColor srgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

QColor grey(double level, double opacity = 1)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(opacity));
}

// Adds the same amount to red, green and blue, capped at 1, so a strong lift drifts towards white:
// (1.0, 0.55, 0.5) lifted by 0.28 becomes (1.0, 0.83, 0.78). Alpha stays as it was.
QColor brighter(const QColor& c, qreal amount)
{
    if (amount <= 0)
        return c;
    auto lift = [amount](float v) { return float(std::clamp<qreal>(v + amount, 0, 1)); };
    return QColor::fromRgbF(lift(c.redF()), lift(c.greenF()), lift(c.blueF()), c.alphaF());
}

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    t = std::clamp<qreal>(t, 0, 1);
    auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

const QColor body = grey(0.17);
const QColor darkTitle = grey(0.5);
const QColor darkOutline = grey(0.34);
// Plain-button feedback: the key dims while pressed.
constexpr qreal pressedOpacity = 0.75;

} // namespace

const LitKey::Glow LitKey::red { srgb(1.0, 0.55, 0.5), srgb(0.9, 0.24, 0.2), srgb(0.62, 0.1, 0.08),
                                 srgb(0.2, 0.02, 0.02) };
const LitKey::Glow LitKey::amber { srgb(1.0, 0.9, 0.56), srgb(0.92, 0.78, 0.3), srgb(0.7, 0.53, 0.1),
                                   srgb(0.2, 0.14, 0.0) };

// Level and transition multiply, so a key of level 0.5 halfway through its fade shows its glow at
// 0.25.
qreal LitKey::Face::lightOpacity() const
{
    return std::clamp<qreal>(level, 0, 1) * std::clamp<qreal>(lightUp, 0, 1);
}

QColor LitKey::Face::titleColour() const
{
    // Only a full-level key takes the glow's ink; a weaker light gets translucent white instead.
    // Halfway through the fade, that second case gives grey 0.75 at opacity 0.9.
    const QColor litTitle = level >= 1 ? glow.ink : grey(1.0, 0.8);
    return mix(darkTitle, litTitle, lightUp);
}

QColor LitKey::Face::outlineColour() const
{
    QColor c = darkOutline;
    c.setAlphaF(float(1 - std::clamp<qreal>(lightUp, 0, 1)));
    return c;
}

void LitKey::Face::paint(QPainter& p, const QRectF& rect) const
{
    if (rect.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = FaceText::rounded(rect, cornerRadius);
    p.setClipPath(shape, Qt::IntersectClip);
    p.fillRect(rect, body);

    const qreal opacity = lightOpacity();
    if (opacity > 0) {
        // A unit circle that the transform below stretches to the key. On a 100 by 20 key the
        // radii are 78 and 15.6, so a corner sits about 0.91 of the way out and the rim colour is
        // approached but not reached.
        QRadialGradient light(QPointF(0, 0), 1.0);
        const qreal lift = flash * 0.28;
        light.setColorAt(0.0, brighter(glow.light, lift));
        light.setColorAt(0.5, brighter(glow.mid, lift));
        light.setColorAt(1.0, brighter(glow.deep, lift));
        QBrush brush(light);
        // An ellipse over the key whose rim lies beyond the edges (0.78 of the size).
        QTransform t;
        t.translate(rect.center().x(), rect.center().y());
        // The lower bound keeps the transform invertible for a very small rectangle.
        t.scale(std::max<qreal>(rect.width() * 0.78, 0.01), std::max<qreal>(rect.height() * 0.78, 0.01));
        brush.setTransform(t);
        p.save();
        // Multiplied into the painter's own opacity, so the dimming set by paintEvent() still
        // counts; the restore keeps the glow's opacity away from the title.
        p.setOpacity(p.opacity() * opacity);
        p.fillRect(rect, brush);
        p.restore();
    }

    FaceText::drawFitted(p, rect.adjusted(3, 0, -3, 0), title, FaceText::font(fontSize, QFont::Bold), titleColour(),
                         Qt::AlignHCenter, 0.8);

    const QColor outline = outlineColour();
    if (outline.alpha() > 0) {
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::NoBrush);
        // Stroked on the edge; the clip keeps its inner half.
        p.drawPath(shape);
    }
    p.restore();
}

LitKey::LitKey(const QString& title, std::function<bool()> lit, const Glow& glow, qreal height, qreal fontSize,
               qreal level, qreal cornerRadius, QWidget* parent)
    : QAbstractButton(parent), read_(std::move(lit)), glow_(glow), height_(height), fontSize_(fontSize),
      level_(level), cornerRadius_(cornerRadius), tracker_(this, [this] { sync(); })
{
    setText(title);
    // A console key acts on the mix: it never holds the keyboard focus, so
    // Space or Return typed after an edit cannot press it.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sync(true);
}

LitKey::~LitKey() = default;

void LitKey::setKeyHeight(qreal height)
{
    if (height == height_)
        return;
    height_ = height;
    updateGeometry();
    update();
}

void LitKey::setLit(std::function<bool()> lit)
{
    read_ = std::move(lit);
    sync();
}

void LitKey::setLit(bool lit)
{
    // A fixed value becomes a getter that replaces the earlier one, so it goes through the same
    // transitions; it observes nothing and holds until the next setLit().
    setLit(std::function<bool()>([lit] { return lit; }));
}

void LitKey::setGlow(const Glow& glow)
{
    glow_ = glow;
    update();
}

void LitKey::setLevel(qreal level)
{
    level_ = level;
    update();
}

void LitKey::setFaceOpacity(qreal opacity)
{
    opacity = std::clamp<qreal>(opacity, 0, 1);
    if (opacity == faceOpacity_)
        return;
    faceOpacity_ = opacity;
    update();
}

void LitKey::sync(bool initial)
{
    bool now = false;
    {
        // The scope covers just the getter, so what the transition code below reads is not
        // observed. An empty getter counts as dark.
        ObservationScope scope(tracker_);
        now = read_ && read_();
    }
    if (initial) {
        lit_ = now;
        lightUp_ = now ? 1 : 0;
        update();
        return;
    }
    if (now == lit_)
        return;
    lit_ = now;

    // Off screen nobody sees a transition: the key is simply in its new
    // state when it appears (and does not flash).
    if (!isVisible()) {
        // A fade still running would overwrite lightUp_ at its next step.
        if (fade_)
            fade_->stop();
        lightUp_ = now ? 1 : 0;
        update();
        return;
    }

    if (!fade_) {
        fade_ = new QVariantAnimation(this);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            lightUp_ = v.toReal();
            update();
        });
    }
    fade_->stop();
    // Starts from the current value, so a change in mid-fade turns round without a jump: a key
    // switched off at 0.6 goes from 0.6 to 0 over the full offMs.
    fade_->setStartValue(lightUp_);
    fade_->setEndValue(now ? 1.0 : 0.0);
    fade_->setDuration(now ? onMs : offMs);
    fade_->setEasingCurve(now ? QEasingCurve::OutQuad : QEasingCurve::InQuad);
    fade_->start();

    // Lighting on screen pops the light; going dark leaves the flash alone.
    if (now) {
        if (!pop_) {
            pop_ = new QVariantAnimation(this);
            pop_->setEasingCurve(QEasingCurve::OutCubic);
            pop_->setDuration(flashMs);
            pop_->setStartValue(1.0);
            pop_->setEndValue(0.0);
            connect(pop_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                flash_ = v.toReal();
                update();
            });
        }
        pop_->stop();
        flash_ = 1;
        pop_->start();
    }
    update();
}

LitKey::Face LitKey::face() const
{
    Face f;
    f.title = text();
    f.glow = glow_;
    f.fontSize = fontSize_;
    f.level = level_;
    f.cornerRadius = cornerRadius_;
    f.lightUp = lightUp_;
    f.flash = flash_;
    return f;
}

QSize LitKey::sizeHint() const
{
    const qreal w = FaceText::width(FaceText::font(fontSize_, QFont::Bold), text()) + 16;
    return QSize(int(std::ceil(w)), int(std::ceil(height_)));
}

QSize LitKey::minimumSizeHint() const
{
    // Square at most; narrower where a short title still fits whole.
    const qreal text = FaceText::width(FaceText::font(fontSize_, QFont::Bold), this->text()) + 8;
    // With a height of 24, a title needing 38 gives a width of 24 and one needing 18 gives 18.
    return QSize(int(std::ceil(std::min(height_, text))), int(std::ceil(height_)));
}

void LitKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(faceOpacity_ * (isDown() ? pressedOpacity : 1.0));
    // Centred in a widget taller than the key: 30 against 24 leaves 3 above and below.
    const QRectF r(0, (height() - height_) / 2, width(), height_);
    face().paint(p, r);
    if (KeyboardFocus::reached(this))
        FaceText::focusRing(p, r, cornerRadius_);
}

