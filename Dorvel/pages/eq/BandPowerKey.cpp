/*
 * Draws the power key of one EQ band and flips that band's greyed state on a click. The state
 * lives in the band power store, not in the key, so all keys on the same store and gain address
 * agree. Painting reads the store inside a tracking scope, and the tracker answers a later change
 * with a repaint.
 */
#include "pages/eq/BandPowerKey.h"

#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "pages/eq/EQBandPower.h"

#include <QPainter>

BandPowerKey::BandPowerKey(MixerModel& model, const QString& gain, const QColor& color, QWidget* parent,
                           EQBandPower* power)
    : QAbstractButton(parent)
    , model_(model)
    , power_(power ? *power : EQBandPower::shared())
    , gain_(gain)
    , color_(color)
    , tracker_(this, [this] { update(); })
{
    setFixedSize(22, 24);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { power_.toggle(model_, gain_); });
}

void BandPowerKey::setBand(const QString& gain, const QColor& color)
{
    // The click handler reads gain_ when it fires, so the next click flips the new band without a
    // new connection.
    gain_ = gain;
    color_ = color;
    update();
}

bool BandPowerKey::dimmed() const
{
    return power_.isDimmed(gain_);
}

void BandPowerKey::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    const bool d = dimmed();
    setToolTip(PlainTip::of(d ? L10n::text(QStringLiteral("회색 표시 — 누르면 다시 색으로 (믹서 값은 그대로)"))
                               : L10n::text(QStringLiteral("밴드 회색으로 보기 (화면 표시만, 믹서 값은 안 바뀜)"))));
    QColor ink = d ? QColor(255, 255, 255) : color_;
    if (d)
        ink.setAlphaF(0.55f);
    QPainter p(this);
    const int side = 15;
    const QPixmap glyph = Icons::pixmap(QStringLiteral("power"), side, ink, devicePixelRatioF());
    p.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), glyph);
}
