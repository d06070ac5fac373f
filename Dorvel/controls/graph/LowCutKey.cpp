/*
 * Ties a key to one switch cell of the mixer model. A click only asks the model to toggle; the
 * key's look changes when the tracker's callback runs sync, which reads the cell again. sync
 * stores known_ and on_ at once and lets light_ follow, by a jump or a fade, and paintEvent
 * combines the three into dimming, glow and glyph colour.
 */
#include "controls/graph/LowCutKey.h"

#include "look/OKLab.h"
#include "controls/EditRefusalTip.h"
#include "controls/graph/LowCutGlyph.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

LowCutKey::LowCutKey(MixerModel& model, const QString& address, const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , model_(model)
    , address_(address)
    , color_(color)
    , tracker_(this, [this] { sync(false); })
{
    setFixedSize(40, 26);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    fade_ = new QVariantAnimation(this);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        light_ = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A refused toggle shows a tip at the key; on_ is left alone here, so the key does not
        // show a state the model did not take.
        if (!model_.toggle(address_))
            EditRefusalTip::tell(this, model_);
    });
    sync(true);
}

void LowCutKey::setAddress(const QString& address)
{
    if (address_ == address)
        return;
    address_ = address;
    // Counts as initial, so the state of the new address appears at once instead of fading over
    // from the old one.
    sync(true);
}

void LowCutKey::sync(bool initial)
{
    bool known = false;
    bool on = false;
    {
        ObservationScope scope(tracker_);
        known = model_.known(address_);
        // A cell that is not known, or whose value is no integer, reads as off.
        on = known && model_.box(address_).v()->asInt().value_or(0) != 0;
        // The tooltip follows the language, read in the same scope.
        setToolTip(PlainTip::of(L10n::text(QStringLiteral("Low Cut 켜기 / 끄기"))));
    }
    // Compared before on_ is overwritten; otherwise no change would be seen and the fade would not
    // start.
    const bool changed = on != on_;
    known_ = known;
    on_ = on;
    if (initial || !isVisible()) {
        fade_->stop();
        light_ = on ? 1 : 0;
    } else if (changed) {
        fade_->stop();
        fade_->setDuration(on ? 50 : 180);
        fade_->setEasingCurve(on ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
        // Continues from the brightness on screen, so a quick second switch turns the fade round
        // without a jump.
        fade_->setStartValue(light_);
        fade_->setEndValue(on ? 1.0 : 0.0);
        fade_->start();
    }
    // Needed even when on_ stays the same, as known_ alone changes the face's opacity.
    update();
}

void LowCutKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(known_ ? 1 : 0.45);
    const QRectF r(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, 5, 5);
    p.fillPath(shape, Theme::raised);
    if (light_ > 0) {
        QRadialGradient glow(QPointF(0.5, 0.5), 0.425);
        glow.setCoordinateMode(QGradient::ObjectBoundingMode);
        glow.setColorAt(0, OKLab::towardsWhite(color_, 0.28));
        glow.setColorAt(0.5, color_);
        glow.setColorAt(1, OKLab::towardsBlack(color_, 0.45));
        p.save();
        // setOpacity replaces the painter's value, so the glow multiplies it in to keep the
        // dimming: 0.45 at half light gives 0.225.
        p.setOpacity(p.opacity() * light_);
        p.fillPath(shape, glow);
        p.restore();
    }
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, on_ ? 0.22f : 0.16f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    // On the 40 × 26 key the 18 × 12 glyph starts at (11, 7). Its colour follows on_ and switches
    // at once, while the glow fades.
    const QSizeF glyph = LowCutGlyph::frameSize(18);
    const QRectF g(r.center().x() - glyph.width() / 2, r.center().y() - glyph.height() / 2, glyph.width(), glyph.height());
    LowCutGlyph::paint(p, g, on_ ? OKLab::towardsBlack(color_, 0.82) : QColor::fromRgbF(1, 1, 1, 0.72f));
}
