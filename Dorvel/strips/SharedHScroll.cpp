#include "strips/SharedHScroll.h"

#include "model/BankScroll.h"
#include "strips/BankScrollAttachment.h"
#include "strips/ChannelPanAttachment.h"

#include <QWheelEvent>

SharedHScroll::SharedHScroll(QWidget* content, QWidget* parent, BankScroll* bank)
    : QScrollArea(parent)
    , bank_(bank ? *bank : BankScroll::shared())
    , link_(new BankScrollAttachment(content, &bank_))
    , drag_(new ChannelPanAttachment(content, &bank_))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false); // the row paints its own ground
    // A reset gives the row a new revision when it is next configured, as a
    // redraw would: until then the old configuration neither writes nor follows.
    connect(&bank_, &BankScroll::revisionChanged, this, &SharedHScroll::configure, Qt::QueuedConnection);
    configure();
}

void SharedHScroll::setScrollDisabled(bool disabled)
{
    if (disabled_ == disabled)
        return;
    disabled_ = disabled;
    configure();
}

void SharedHScroll::setDragChannels(bool on)
{
    if (dragChannels_ == on)
        return;
    dragChannels_ = on;
    configure();
}

void SharedHScroll::configure()
{
    drag_->update(dragChannels_ && !disabled_);
    BankScrollLink link;
    link.revision = bank_.revision();
    link.enabled = !disabled_;
    link.pitch = 0;
    link_->update(std::move(link));
}

void SharedHScroll::wheelEvent(QWheelEvent* event)
{
    if (disabled_) {
        event->ignore();
        return;
    }
    QScrollArea::wheelEvent(event);
}
