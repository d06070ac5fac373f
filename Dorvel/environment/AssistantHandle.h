#pragma once

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "observation/Observation.h"

#include <QObject>
#include <QPointer>


// The AI assistant as the shell's widgets see it: its `visible` flag (the
// AI panel is shown) with a change signal, and the shutdown at quit. The
// assistant's flag is an observed property; this handle watches it and
// announces each real change once the event loop turns.
class AssistantHandle : public QObject {
    Q_OBJECT
public:
    explicit AssistantHandle(AIAssistant* assistant, QObject* parent = nullptr);

    AIAssistant* assistant() const { return assistant_; }

    // False without an assistant.
    bool visible() const;
    void setVisible(bool visible);
    void shutdown();

signals:
    void visibleChanged();

private:
    void watch();

    QPointer<AIAssistant> assistant_;
    ObservationTracker tracker_;
    bool last_ = false;
};
