/*
 * Follows one content widget through an event filter and answers its re-parenting and show events
 * with a queued install(), which subclasses supply.
 */
#include "strips/ContentAttachment.h"

#include <QEvent>
#include <QScrollArea>
#include <QWidget>

ContentAttachment::ContentAttachment(QWidget* content) : QObject(content), content_(content)
{
    if (content)
        content->installEventFilter(this);
}

void ContentAttachment::dismantle()
{
    if (content_)
        content_->removeEventFilter(this);
    uninstall();
}

QScrollArea* ContentAttachment::enclosingScrollArea(QWidget* widget)
{
    // The search begins at the parent, so a scroll area passed in does not find itself.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    }
    return nullptr;
}

void ContentAttachment::watchContent()
{
    // Installing the same filter again only moves it to the front, so repeated calls do not
    // deliver events twice.
    if (content_)
        content_->installEventFilter(this);
    scheduleInstall();
}

void ContentAttachment::scheduleInstall()
{
    installTurn_.request();
}

bool ContentAttachment::contentEvent(QObject* watched, QEvent* event)
{
    if (watched != content_)
        return false;
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        scheduleInstall();
    return true;
}
