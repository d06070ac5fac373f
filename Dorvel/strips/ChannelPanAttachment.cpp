#include "strips/ChannelPanAttachment.h"

#include "model/BankScroll.h"
#include "strips/ChannelDragProtection.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// A mouse event made again from what was kept of it. The press of a
// double-click carries Qt's mark, so that widgets get the double-click
// event in its place, as they would have.
class ReplayedMouseEvent : public QMouseEvent {
public:
    using QMouseEvent::QMouseEvent;
    void markDoubleClick() { m_doubleClick = true; }
};

constexpr Qt::KeyboardModifiers passingModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

ChannelPanAttachment::ChannelPanAttachment(QWidget* content, BankScroll* bank)
    : ContentAttachment(content)
    , bank_(bank ? *bank : BankScroll::shared())
{
}

ChannelPanAttachment::~ChannelPanAttachment()
{
    uninstall();
}

void ChannelPanAttachment::update(bool enabled)
{
    enabled_ = enabled;
    watchContent();
}

void ChannelPanAttachment::install()
{
    QScrollArea* area = enclosingScrollArea(content_);
    QWindow* window = area ? area->window()->windowHandle() : nullptr;
    if (!enabled_ || !area || !window) {
        uninstall();
        return;
    }
    if (area == scroller_ && window == monitor_)
        return;
    uninstall();
    scroller_ = area;
    monitor_ = window;
    monitor_->installEventFilter(this);
}

void ChannelPanAttachment::uninstall()
{
    if (monitor_)
        monitor_->removeEventFilter(this);
    monitor_ = nullptr;
    scroller_ = nullptr;
    held_.clear();
    dragging_ = false;
}

bool ChannelPanAttachment::eventFilter(QObject* watched, QEvent* event)
{
    if (contentEvent(watched, event))
        return false;
    if (watched != monitor_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return handle(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

double ChannelPanAttachment::maxOffset() const
{
    if (!scroller_)
        return 0;
    const QWidget* document = scroller_->widget();
    const double d = document ? document->width() : 0;
    return std::max(d - scroller_->viewport()->width(), 0.0);
}

bool ChannelPanAttachment::handle(QMouseEvent* event)
{
    if (replaying_ || !enabled_ || !scroller_)
        return false;
    const QPointF at = event->scenePosition();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (event->button() != Qt::LeftButton)
            return false;
        if (event->modifiers() & passingModifiers)
            return false;
        if (!(maxOffset() > scrollableOverflow))
            return false;
        const QPoint p = scroller_->mapFrom(scroller_->window(), at.toPoint());
        if (!scroller_->rect().contains(p) || isProtected(p))
            return false;
        held_.clear();
        held_.push_back(keep(event));
        dragging_ = false;
        startX_ = scroller_->horizontalScrollBar()->value();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Qt sends it right behind the second press of a double-click: it
        // waits with that press and goes on after it.
        if (held_.empty() || event->button() != Qt::LeftButton)
            return false;
        held_.push_back(keep(event));
        return true;
    case QEvent::MouseMove: {
        if (held_.empty() || !(event->buttons() & Qt::LeftButton))
            return false;
        const QPointF d = at - held_.front().scenePosition;
        if (!dragging_) {
            if (std::max(std::abs(d.x()), std::abs(d.y())) < recognition)
                return true; // still undecided
            if (!(std::abs(d.y()) * horizontalRatio < std::abs(d.x()))) {
                // Not clearly sideways: the control under the pointer gets
                // its press, and this movement after it (made again, since
                // making the press again moved this event's point).
                replay(keep(event));
                return true;
            }
            dragging_ = true;
        }
        move(startX_ - d.x());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (held_.empty() || event->button() != Qt::LeftButton)
            return false;
        const QPointF d = at - held_.front().scenePosition;
        if (dragging_) {
            held_.clear();
            move(startX_ - d.x());
            dragging_ = false;
            return true;
        }
        // A click: the press and this release arrive together, late.
        replay(keep(event));
        return true;
    }
    default:
        return false;
    }
}

ChannelPanAttachment::Held ChannelPanAttachment::keep(const QMouseEvent* e)
{
    return Held { e->type(),    e->position(), e->scenePosition(), e->globalPosition(), e->button(),
                  e->buttons(), e->modifiers(), e->timestamp(),    e->pointingDevice() };
}

void ChannelPanAttachment::replay(std::optional<Held> after)
{
    std::vector<Held> events = std::move(held_);
    held_.clear();
    bool doubleClick = false;
    for (const Held& h : events)
        doubleClick = doubleClick || h.type == QEvent::MouseButtonDblClick;
    if (after)
        events.push_back(*after);
    const QPointer<ChannelPanAttachment> self(this);
    const QPointer<QWindow> window = monitor_;
    replaying_ = true;
    for (const Held& h : events) {
        if (!self || !window)
            return; // a click may well close the row it was made on
        // Made right before it is sent: making an event sets the device's
        // live point, which the event shares until the next one is made.
        ReplayedMouseEvent e(h.type, h.position, h.scenePosition, h.globalPosition, h.button, h.buttons, h.modifiers,
                             h.device);
        e.setTimestamp(h.timestamp);
        if (doubleClick && h.type == QEvent::MouseButtonPress)
            e.markDoubleClick();
        QCoreApplication::sendEvent(window, &e);
    }
    if (self)
        replaying_ = false;
}

void ChannelPanAttachment::move(double x)
{
    const double t = std::clamp(x, 0.0, maxOffset());
    if (scroller_)
        scroller_->horizontalScrollBar()->setValue(int(std::lround(t)));
    bank_.setX(t);
}

bool ChannelPanAttachment::isProtected(const QPoint& p) const
{
    QWidget* document = scroller_ ? scroller_->widget() : nullptr;
    if (!document)
        return false;
    const QList<QWidget*> all = document->findChildren<QWidget*>();
    for (const QWidget* w : all) {
        if (!isChannelDragProtected(w) || !w->isVisibleTo(document))
            continue;
        if (w->rect().contains(w->mapFrom(scroller_, p)))
            return true;
    }
    return false;
}
