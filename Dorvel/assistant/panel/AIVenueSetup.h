#pragma once

#include "assistant/AIVenueBrief.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class AIAssistant;
class DorSegment;
class MixerModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The venue questionnaire at the top of the conversation: kind of event,
// space, reverberation, what to check first and free notes, edited straight
// into the assistant's draft brief; its start button makes the draft the
// brief in force and sends the first request. It keeps nothing of its own.
class AIVenueSetup : public QWidget {
    Q_OBJECT
public:
    AIVenueSetup(AIAssistant& ai, MixerModel& model, QWidget* parent = nullptr);

    // The current provider's account is signed in.
    bool signedIn() const;
    // The start button may be pressed.
    bool startOpen() const;
    // The line under the start button.
    QString hint() const;

    void refresh();

    // ---- read by tests -------------------------------------------------------
    QPushButton* skipButton() const { return skip_; }
    QPushButton* startButton() const { return start_; }
    QPlainTextEdit* notes() const { return notes_; }
    QWidget* eventChip(AIVenueBrief::Event event) const;
    // The events that have a chip, in grid order.
    static const std::vector<AIVenueBrief::Event>& chipEvents();
    QLabel* hintLabel() const { return hint_; }
    // Under the notes: says that a paste or text past what the notes hold
    // was cut, as the request box does.
    QLabel* notesLimitNote() const { return notesNote_; }

private:
    void build();
    void notesEdited();

    QPointer<AIAssistant> ai_;
    MixerModel& model_;
    ObservationTracker tracker_;
    QPushButton* skip_ = nullptr;
    QPushButton* start_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* notesNote_ = nullptr;
    std::vector<QWidget*> chips_;
    bool syncing_ = false;
};
