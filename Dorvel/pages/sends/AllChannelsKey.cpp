/*
 * Draws a two-state key and reports clicks through a callback. The state lives in on_, and setOn
 * is the one place that changes it after construction, refreshing the tooltip and the picture
 * together.
 */
#include "pages/sends/AllChannelsKey.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QColor allKeyAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

} // namespace

AllChannelsKey::AllChannelsKey(bool on, std::function<void(bool)> set, QWidget* parent)
    : QAbstractButton(parent), on_(on), set_(std::move(set))
{
    setObjectName(QStringLiteral("allChannelsKey"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The state flips first, so set_ receives the new value. Calling setOn from outside does
        // not run set_, so an owner can update the key without getting a report back.
        setOn(!on_);
        if (set_)
            set_(on_);
    });
    L10n::follow(this, [this] { retip(); });
}

void AllChannelsKey::setOn(bool on)
{
    if (on_ == on)
        return;
    on_ = on;
    retip();
    update();
}

void AllChannelsKey::retip()
{
    setToolTip(on_ ? L10n::text(QStringLiteral("켜짐: 탭 지점을 고르면 그 버스 · FX 로 보내는 모든 입력에 같이 바뀜"))
                   : L10n::text(QStringLiteral("꺼짐: 탭 지점은 지금 고른 스트립만 바뀜")));
}

void AllChannelsKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At the hinted width of 104 the key spans x 30 to 74 and y 26 to 70; the caption then runs
    // from y 78 to 114, inside the hinted height of 120.
    const QRectF key(width() / 2.0 - 22, 26, 44, 44);
    QPainterPath shape;
    shape.addRoundedRect(key, 8, 8);
    p.fillPath(shape, Theme::raised);
    if (on_) {
        // The radius reaches the middle of each side; the corners lie beyond it and keep the last
        // stop's colour.
        QRadialGradient glow(key.center(), 22);
        glow.setColorAt(0, allKeyAlpha(Theme::accent, 0.95));
        glow.setColorAt(0.5, allKeyAlpha(Theme::accent, 0.55));
        glow.setColorAt(1, allKeyAlpha(Theme::accent, 0.25));
        p.fillPath(shape, glow);
    } else {
        p.setPen(QPen(allKeyAlpha(Qt::white, 0.14), 1));
        // The half-pixel inset keeps the one-wide outline inside the key.
        p.drawRoundedRect(key.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    }
    const QColor symbol = on_ ? QColor(0, 0, 0, 204) : allKeyAlpha(Theme::accent, 0.9);
    const QPixmap globe = Icons::pixmap(QStringLiteral("globe"), 22, symbol, devicePixelRatioF());
    p.drawPixmap(QRectF(key.center() - QPointF(11, 11), QSizeF(22, 22)), globe, QRectF(globe.rect()));
    p.setFont(ControlFonts::font(12, QFont::Medium));
    p.setPen(on_ ? Theme::text : allKeyAlpha(Theme::text, 0.7));
    p.drawText(QRectF(0, key.bottom() + 8, width(), 36), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Changes affect\nall channels"));
}
