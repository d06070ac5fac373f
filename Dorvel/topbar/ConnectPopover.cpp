/*
 * Shows a content widget in a single-use popup window below an anchor. open() sizes and places the
 * window and stores the arrow's position in arrowX_, which paintEvent() reads to draw panel and
 * tip as one outline. A press outside the window goes through mousePressEvent(), which closes it;
 * hideEvent() then emits closed(), and closing deletes the window together with its content.
 */
#include "topbar/ConnectPopover.h"

#include "controls/AnchorWatch.h"
#include "controls/PopoverFrame.h"
#include "look/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

ConnectPopover::ConnectPopover(QWidget* anchor, QWidget* content)
    : QWidget(anchor ? anchor->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , anchor_(anchor)
    , content_(content)
{
    setObjectName(QStringLiteral("ConnectPopover"));
    PopoverFrame::prepare(this);
    setAttribute(Qt::WA_DeleteOnClose);
    new AnchorWatch(this, anchor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(PopoverFrame::room() + QMargins(0, arrow, 0, 0));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content->setParent(this);
    layout->addWidget(content);
}

void ConnectPopover::open()
{
    adjustSize();
    QPoint at;
    if (anchor_) {
        const QPoint below = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, anchor_->height()));
        // The window reaches past the panel by the shadow's room.
        const int shade = PopoverFrame::shadowRoom;
        at = QPoint(below.x() - width() / 2, below.y() - shade);
        if (QScreen* screen = anchor_->screen()) {
            const QRect room = screen->availableGeometry();
            // std::clamp needs ordered bounds, so the upper one is raised to the lower when the
            // window is too wide for the screen.
            at.setX(std::clamp(at.x(), room.left() + 4 - shade,
                               std::max(room.left() + 4 - shade, room.right() - width() - 4 + shade)));
        }
        // Taken after the clamp, so the arrow still points at the anchor's middle when the window
        // was pushed sideways.
        arrowX_ = below.x() - at.x();
    } else {
        arrowX_ = width() / 2.0;
    }
    move(at);
    show();
    content_->setFocus();
}

void ConnectPopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect() - PopoverFrame::room()).adjusted(0.5, arrow + 0.5, -0.5, -0.5);
    const double x = std::clamp(arrowX_, panel.left() + 16, panel.right() - 16);
    QPainterPath shape;
    shape.addRoundedRect(panel, 10, 10);
    QPainterPath tip;
    // At the clamp limit the base starts 8 px in from a corner of radius 10, where the curve has
    // dropped only about 0.2 px; 1 px down it still overlaps the panel.
    tip.moveTo(x - arrow, panel.top() + 1);
    tip.lineTo(x, panel.top() - arrow);
    tip.lineTo(x + arrow, panel.top() + 1);
    tip.closeSubpath();
    shape = shape.united(tip);
    PopoverFrame::paint(p, shape, Theme::panel);
}

void ConnectPopover::mousePressEvent(QMouseEvent* event)
{
    // The press that closes the popover on its own button must not open it
    // again.
    if (!rect().contains(event->position().toPoint()) && anchor_) {
        // The attribute has to be set before the base handler closes the popup, or Qt passes the
        // press on to the button.
        const QRect anchorRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
        if (anchorRect.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
}

void ConnectPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit closed();
}
