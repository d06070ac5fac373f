#include "environment/AssistantHandle.h"

#include "assistant/AIAssistant.h"

AssistantHandle::AssistantHandle(AIAssistant* assistant, QObject* parent)
    : QObject(parent)
    , assistant_(assistant)
    , tracker_(this, [this] { watch(); })
{
    watch();
}

void AssistantHandle::watch()
{
    bool now = false;
    if (assistant_) {
        ObservationScope scope(tracker_);
        now = assistant_->visible();
    }
    if (now == last_)
        return;
    last_ = now;
    emit visibleChanged();
}

bool AssistantHandle::visible() const
{
    return assistant_ && assistant_->visible();
}

void AssistantHandle::setVisible(bool visible)
{
    if (!assistant_)
        return;
    assistant_->setVisible(visible);
    // Announce at once rather than on the next turn, so the panels exclude
    // each other within the same action.
    watch();
}

void AssistantHandle::shutdown()
{
    if (assistant_)
        assistant_->shutdown();
}
