/*
 * Draws a round button with an x mark and runs the stored action on each click, if there is one.
 * Its tooltip and accessible name are set through L10n::follow and again on a LanguageChange
 * event, so a new wording has to go in both places.
 */
#include "controls/PanelClose.h"

#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "controls/KeyboardFocus.h"

#include <QEvent>
#include <QPainter>

PanelClose::PanelClose(std::function<void()> action, QWidget* parent) : QAbstractButton(parent), action_(std::move(action))
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    L10n::follow(this, [this] {
        setToolTip(L10n::text("닫기"));
        setAccessibleName(L10n::text("닫기"));
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

bool PanelClose::hitButton(const QPoint& pos) const
{
    // Measured from the centre at (12, 12): the corner point (2, 2) gives 100 + 100 = 200, above
    // 12 × 12 = 144, and misses.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= (side / 2.0) * (side / 2.0);
}

void PanelClose::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setToolTip(L10n::text("닫기"));
        setAccessibleName(L10n::text("닫기"));
    }
    QAbstractButton::changeEvent(event);
}

void PanelClose::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.08f));
    p.drawEllipse(QRectF(rect()));
    // An 11-point bold mark: drawn at 12 so its strokes read as bold.
    const qreal size = 12;
    const QPixmap mark = Icons::pixmap(QStringLiteral("xmark"), int(size), QColor::fromRgbF(1, 1, 1, 0.8f), devicePixelRatioF());
    // The source rectangle is in the pixmap's own pixels, so a denser pixmap still fills the same
    // 12-point square.
    p.drawPixmap(QRectF((width() - size) / 2, (height() - size) / 2, size, size), mark, QRectF(mark.rect()));
    if (KeyboardFocus::reached(this))
        FaceText::focusRing(p, QRectF(rect()), width() / 2.0);
}
