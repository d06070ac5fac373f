#pragma once

#include "assistant/AIProvider.h"
#include "assistant/panel/AIPanelMotion.h"
#include "assistant/panel/BatchCard.h"
#include "observation/Observation.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class AIAccountRow;
class AIAssistant;
class AIChatList;
class AIIconButton;
class AIQueuedRequests;
class AIRequestInput;
class SlideSwitch;
class DorTypedSelect;
class MixerModel;
class PanelClose;
class QLabel;

class QPushButton;

// The AI side panel: header (provider, auto-apply, new conversation,
// close), the account row, the venue summary, the conversation, the queue
// and the input, and a hint while the console is not ready. Everything it
// shows comes from the assistant and the provider's engine, which is looked
// up again at each use; the panel keeps only the typed text and whether the
// log-out question is open.
class AIPanel : public QWidget {
    Q_OBJECT
public:
    struct Options {
        BatchCard::Options cards; // hold clocks for the batch cards (tests drive them)
        AIPanelMotion motion;     // fades and the scroll to the newest message
    };
    AIPanel(AIAssistant& ai, MixerModel& model, QWidget* parent = nullptr);
    AIPanel(AIAssistant& ai, MixerModel& model, Options options, QWidget* parent = nullptr);
    ~AIPanel() override;

    static constexpr int panelWidth = 380;
    static constexpr int inset = 14;

    // The current provider's tool is signed in.
    bool signedIn() const;
    static QString providerTitle(AIProvider provider);
    // The log-out question's message for a provider.
    static QString logoutMessage(AIProvider provider);

    void refresh();

    // The system's reduce-motion setting: the fades happen at once.
    void setReduceMotion(bool reduce);
    const AIPanelMotion& motion() const { return options_.motion; }

    bool askLogout() const { return askLogout_; }
    // True presents the log-out question; false dismisses it.
    void setAskLogout(bool ask);

    // The typed text not yet sent.
    QString text() const;
    void setText(const QString& text);

    // ---- read by tests -------------------------------------------------------
    DorTypedSelect* providerPicker() const { return provider_; }
    SlideSwitch* autoApplySwitch() const { return autoApply_; }
    AIIconButton* newConversationButton() const { return newChat_; }
    PanelClose* closeButton() const { return close_; }
    AIAccountRow* accountRow() const { return account_; }
    QWidget* venueRow() const { return venueRow_; }
    QLabel* venueSummary() const { return venueSummary_; }
    const AIPanelFade& venueFade() const { return venueFade_; }
    QPushButton* venueEditButton() const { return venueEdit_; }
    AIChatList* chat() const { return chat_; }
    AIQueuedRequests* queuedRequests() const { return queue_; }
    AIRequestInput* input() const { return input_; }
    QLabel* readinessHint() const { return hint_; }
    QMessageBox* logoutDialog() const { return logoutDialog_; }
    // The column's items shown now, by name ("header", "account", "venue",
    // "chat", "queue", "input", "hint").
    QStringList shownItems() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void presentLogout();
    // The keyboard came back to the panel's window from elsewhere.
    void windowCameBack();

    QPointer<AIAssistant> ai_;
    MixerModel& model_;
    Options options_;
    ObservationTracker tracker_;
    QWidget* header_ = nullptr;
    DorTypedSelect* provider_ = nullptr;
    SlideSwitch* autoApply_ = nullptr;
    AIIconButton* newChat_ = nullptr;
    PanelClose* close_ = nullptr;
    AIAccountRow* account_ = nullptr;
    QWidget* venueRow_ = nullptr;
    QLabel* venueSummary_ = nullptr;
    QPushButton* venueEdit_ = nullptr;
    AIChatList* chat_ = nullptr;
    AIQueuedRequests* queue_ = nullptr;
    AIRequestInput* input_ = nullptr;
    QLabel* hint_ = nullptr;
    QPointer<QMessageBox> logoutDialog_;
    bool askLogout_ = false;
    std::optional<bool> lastVenueSetup_;
    AIPanelFade venueFade_;
};
