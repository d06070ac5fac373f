/*
 * Forwards the shell's visibility and shutdown requests to an assistant known only as a QObject,
 * by name through Qt's meta-object system, and treats a missing assistant or member as nothing to
 * do.
 */
#include "shell/AssistantHandle.h"

#include <QMetaMethod>
#include <QMetaProperty>

AssistantHandle::AssistantHandle(QObject* parent)
    : QObject(parent)
{
}

void AssistantHandle::setAssistant(QObject* assistant)
{
    // The previous assistant's notify signal would otherwise keep raising visibleChanged() here.
    disconnect(watch_);
    assistant_ = assistant;
    if (!assistant)
        return;
    const QMetaObject* meta = assistant->metaObject();
    const int property = meta->indexOfProperty("visible");
    if (property >= 0 && meta->property(property).hasNotifySignal()) {
        const QMetaMethod notify = meta->property(property).notifySignal();
        // Connecting a signal given as a QMetaMethod needs the receiving method in that form too.
        const QMetaMethod relay = staticMetaObject.method(staticMetaObject.indexOfSignal("visibleChanged()"));
        watch_ = connect(assistant, notify, this, relay);
    }
}

bool AssistantHandle::visible() const
{
    if (!assistant_)
        return false;
    return assistant_->property("visible").toBool();
}

void AssistantHandle::setVisible(bool visible)
{
    if (!assistant_ || assistant_->metaObject()->indexOfProperty("visible") < 0)
        return;
    assistant_->setProperty("visible", visible);
}

void AssistantHandle::shutdown()
{
    if (!assistant_ || assistant_->metaObject()->indexOfMethod("shutdown()") < 0)
        return;
    // Direct, so the assistant's shutdown() has returned before this does.
    QMetaObject::invokeMethod(assistant_.data(), "shutdown", Qt::DirectConnection);
}
