#pragma once

#include "assistant/AIProvider.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class AIAssistant;
class QLabel;

// What the conversation shows while the current tool is not signed in: how
// sign-in works for the provider, or how to install the missing tool, and
// the engine's note of a signed-out account. Informative only.
class AISignInGuide : public QWidget {
    Q_OBJECT
public:
    explicit AISignInGuide(AIAssistant& ai, QWidget* parent = nullptr);

    void refresh();
    static QString introduction(AIProvider provider);

    // ---- read by tests -------------------------------------------------------
    QLabel* mainLabel() const { return main_; }
    QLabel* switchLabel() const { return switch_; }
    QLabel* noteLabel() const { return note_; }

private:
    QPointer<AIAssistant> ai_;
    ObservationTracker tracker_;
    QLabel* main_ = nullptr;
    QLabel* switch_ = nullptr;
    QLabel* note_ = nullptr;
};
