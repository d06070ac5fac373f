#pragma once

#include "assistant/panel/FailureLabel.h"

#include "assistant/AIRecords.h"
#include "assistant/panel/AIPanelMotion.h"
#include "assistant/panel/BatchCard.h"
#include "observation/Observation.h"
#include "runtime/OncePerTurn.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class AIAssistant;
class AIChatRows;
class AISignInGuide;
class AIVenueSetup;
class MessageRow;
class MixerModel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The scrolling conversation in the middle of the AI panel: the venue
// questionnaire while it is open, a greeting before anything is said, the
// sign-in guide while the tool is not signed in, one row per message
// (built as it nears the screen), the working lines (with what the tool
// reports, such as a retry) and the last error, with keys to send a failed
// request again and to dismiss the error.
// The list opens at its newest line, and a list that stands at its end stays
// there as the window is resized.
// A change of the number of messages glides the newest one into view, or
// the status line below it when one shows; a new or changed status line
// (working, confirming, error) glides into view too unless the user has
// scrolled away from the end. A scroll by the user stops the glide.
// The questionnaire and the greeting fade when they come and go with the
// questionnaire's opening or closing.
class AIChatList : public QScrollArea {
    Q_OBJECT
public:
    AIChatList(AIAssistant& ai, MixerModel& model, std::function<bool()> signedIn, BatchCard::Options cards,
               QWidget* parent = nullptr);
    AIChatList(AIAssistant& ai, MixerModel& model, std::function<bool()> signedIn, BatchCard::Options cards,
               AIPanelMotion motion, QWidget* parent = nullptr);

    void refresh();
    void setMotion(const AIPanelMotion& motion) { motion_ = motion; }

    // ---- read by tests -------------------------------------------------------
    AIVenueSetup* venueSetup() const { return venue_; }
    QWidget* greeting() const { return greeting_; }
    QPushButton* greetingButton() const { return greetingButton_; }
    AISignInGuide* signInGuide() const { return guide_; }
    // The message rows built so far, top to bottom, and the row of one
    // message (none while it is not built).
    std::vector<MessageRow*> rows() const;
    MessageRow* row(const QUuid& id) const;
    AIChatRows* rowColumn() const { return rows_; }
    QWidget* responseLine() const { return responseLine_; }
    QWidget* confirmLine() const { return confirmLine_; }
    FailureLabel* errorLine() const { return error_; }
    QLabel* responseText() const { return responseText_; }
    // The error line's key that sends the failed request again.
    QPushButton* retryButton() const { return retry_; }
    // The error line's key that dismisses the error (and its request).
    QPushButton* dismissButton() const { return dismiss_; }
    // The items shown now, top to bottom, by name ("venue", "greeting",
    // "guide", "messages", "response", "confirm", "error").
    QStringList shownItems() const;
    // How many times the list began to scroll to its newest message.
    int scrolls() const { return scrolls_; }
    bool scrolling() const { return scroll_.running(); }
    const AIPanelFade& venueFade() const { return venueFade_; }
    const AIPanelFade& greetingFade() const { return greetingFade_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // Matches the rows to the transcript; true when places came, went or
    // were replaced.
    bool matchRows();
    // Lays the column out now, so places and the scroll range are current.
    void settle();
    // Builds the rows near the visible part, keeping what is on screen in place.
    void realizeVisible();
    void realizeSoon();
    // Where the list must stand for the bottom of the newest message to be
    // at the bottom of the viewport.
    int lastTarget();
    // The bottom of what the list glides to, in the message column's
    // coordinates; none when it is gone.
    std::optional<int> targetBottom();
    // The lowest status line shown; none when no status line shows.
    QWidget* statusLine() const;
    // Builds the rows that will be on screen once the list stands at its target.
    void buildAroundTarget();
    // Moves the list to the target once the layout has placed it, at most
    // once a frame.
    void askScroll();
    void scrollToLast();
    void setScroll(int value);
    // Puts the bottom of the column (the newest line) at the bottom of the
    // viewport at once, with the rows there built and measured.
    void standAtEnd();

    QPointer<AIAssistant> ai_;
    MixerModel& model_;
    std::function<bool()> signedIn_;
    BatchCard::Options cards_;
    AIPanelMotion motion_;
    ObservationTracker tracker_;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    AIVenueSetup* venue_ = nullptr;
    QWidget* greeting_ = nullptr;
    QLabel* greetingTitle_ = nullptr;
    QLabel* greetingHint_ = nullptr;
    QPushButton* greetingButton_ = nullptr;
    AISignInGuide* guide_ = nullptr;
    AIChatRows* rows_ = nullptr;
    QWidget* responseLine_ = nullptr;
    QLabel* responseText_ = nullptr;
    QWidget* confirmLine_ = nullptr;
    QLabel* confirmText_ = nullptr;
    QWidget* errorRow_ = nullptr;
    FailureLabel* error_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* dismiss_ = nullptr;
    AIPanelFade venueFade_;
    AIPanelFade greetingFade_;
    std::optional<bool> lastSetup_;
    int lastCount_ = -1;
    // The assistant's transcript revision the rows were last matched to.
    std::optional<uint64_t> rowsRevision_;
    int scrolls_ = 0;
    AIPanelTween scroll_;
    QUuid scrollTarget_;
    bool scrollToStatus_ = false; // the glide aims at the lowest status line
    // What the status lines said at the last refresh.
    struct StatusShown {
        bool response = false;
        bool confirm = false;
        std::optional<QString> note;
        std::optional<QString> error;
        bool retry = false;
        friend bool operator==(const StatusShown&, const StatusShown&) = default;
    };
    std::optional<StatusShown> lastStatus_;
    // The list stands at its end (the user has not scrolled away from it).
    bool atEnd_ = true;
    double scrollFrom_ = 0;
    bool settingScroll_ = false;
    bool realizeQueued_ = false;
    bool scrollPending_ = false;
    double lastScrollAt_ = -1e9; // on the motion's clock
    // Once the layout has followed a show or a resize, the list that stood
    // at its end stands there again.
    OncePerTurn holdEnd_ { this, [this] { holdEnd(); } };
    void holdEnd();
};
