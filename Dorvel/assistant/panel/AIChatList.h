#pragma once

#include "assistant/AIRecords.h"
#include "assistant/panel/BatchCard.h"
#include "observation/Observation.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>

#include <functional>
#include <vector>

class AIAssistant;
class AISignInGuide;
class AIVenueSetup;
class MessageRow;
class MixerModel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The scrolling conversation in the middle of the AI panel: the venue
// questionnaire while it is open, a greeting before anything is said, the
// sign-in guide while the tool is not signed in, one row per message, the
// working lines and the last error. A change of the number of messages
// brings the newest one into view; nothing else moves the list.
class AIChatList : public QScrollArea {
    Q_OBJECT
public:
    AIChatList(AIAssistant& ai, MixerModel& model, std::function<bool()> signedIn, BatchCard::Options cards,
               QWidget* parent = nullptr);

    void refresh();

    // ---- read by tests -------------------------------------------------------
    AIVenueSetup* venueSetup() const { return venue_; }
    QWidget* greeting() const { return greeting_; }
    QPushButton* greetingButton() const { return greetingButton_; }
    AISignInGuide* signInGuide() const { return guide_; }
    const std::vector<MessageRow*>& rows() const { return rows_; }
    QWidget* responseLine() const { return responseLine_; }
    QWidget* confirmLine() const { return confirmLine_; }
    QLabel* errorLine() const { return error_; }
    // The items shown now, top to bottom, by name ("venue", "greeting",
    // "guide", "messages", "response", "confirm", "error").
    QStringList shownItems() const;
    // How many times the list scrolled to its newest message.
    int scrolls() const { return scrolls_; }

private:
    void build();
    void syncRows(const std::vector<AIMessage>& messages);
    void scrollToLast();

    QPointer<AIAssistant> ai_;
    MixerModel& model_;
    std::function<bool()> signedIn_;
    BatchCard::Options cards_;
    ObservationTracker tracker_;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    AIVenueSetup* venue_ = nullptr;
    QWidget* greeting_ = nullptr;
    QLabel* greetingTitle_ = nullptr;
    QLabel* greetingHint_ = nullptr;
    QPushButton* greetingButton_ = nullptr;
    AISignInGuide* guide_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    std::vector<MessageRow*> rows_;
    QWidget* responseLine_ = nullptr;
    QLabel* responseText_ = nullptr;
    QWidget* confirmLine_ = nullptr;
    QLabel* confirmText_ = nullptr;
    QLabel* error_ = nullptr;
    int lastCount_ = -1;
    int scrolls_ = 0;
};
