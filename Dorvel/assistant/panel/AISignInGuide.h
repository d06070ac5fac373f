#pragma once

#include "assistant/AIProvider.h"
#include "control/ControlFile.h"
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
    // What to do about a folder or tool refused before the tool starts, in
    // the screen's language: a refusal mended in place is looked at again
    // on "다시 확인"; one whose remedy is another control folder needs
    // Dorvel and the tool started again with it, which no button can do.
    static QString refusalNote(const ControlInfo::Problem& problem);
    // Whether the refusal is mended only by another control folder, which
    // Dorvel and the tool take when started again with it.
    static bool needsRestart(const ControlInfo::Problem& problem);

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
