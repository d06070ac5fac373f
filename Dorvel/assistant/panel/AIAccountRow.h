#pragma once

#include "assistant/AIProvider.h"
#include "observation/Observation.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class AIAssistant;
class AIBusyIndicator;
class AIIconButton;
class DorTypedSelect;
class QLabel;
class QPushButton;

// The row under the AI panel's header: whether the current provider's tool
// is installed and signed in, with the fitting action (look again, log in,
// reopen the browser, cancel, log out), and the model menu while signed
// in. It keeps nothing: the current engine is looked up again at each use.
class AIAccountRow : public QWidget {
    Q_OBJECT
public:
    // `askLogout` presents the panel's log-out question.
    AIAccountRow(AIAssistant& ai, std::function<void()> askLogout, QWidget* parent = nullptr);

    void refresh();

    // The account as one line: email and plan (in capitals; a sign-in by
    // key as "API 키", however the tool names it) joined by " · ", or
    // "로그인됨" when both are absent or empty.
    static QString accountText(const AIAccount& account);
    // The model menu's options: the engine's models, then the model in use
    // when it is not among them (titled "기본" when empty).
    static QList<std::pair<QString, QString>> modelOptions(const std::vector<AIModelChoice>& models,
                                                           const QString& model);
    // The missing-tool text of a provider.
    static QString missingText(AIProvider provider);

    // ---- read by tests -------------------------------------------------------
    QLabel* textLabel() const { return text_; }
    // The row's text before it is shortened to fit.
    QString fullText() const { return fullText_; }
    QWidget* dot() const { return dot_; }
    AIBusyIndicator* busy() const { return busy_; }
    QPushButton* retryButton() const { return retry_; }
    QPushButton* loginButton() const { return login_; }
    AIIconButton* browserButton() const { return browser_; }
    QPushButton* cancelButton() const { return cancel_; }
    DorTypedSelect* modelMenu() const { return modelMenu_; }
    AIIconButton* logoutButton() const { return logout_; }
    // Opens an address in the browser; tests replace it.
    std::function<void(const QUrl&)> openURL;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The text is shortened again whenever its label changes width (the
    // row's layout sizes it after the row's own resize, and as the keys
    // beside it come and go).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void elide();
    void build();

    QPointer<AIAssistant> ai_;
    std::function<void()> askLogout_;
    ObservationTracker tracker_;
    AIBusyIndicator* busy_ = nullptr;
    QWidget* dot_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* login_ = nullptr;
    AIIconButton* browser_ = nullptr;
    QPushButton* cancel_ = nullptr;
    DorTypedSelect* modelMenu_ = nullptr;
    AIIconButton* logout_ = nullptr;
    QList<std::pair<QString, QString>> shownOptions_;
    QUrl loginURL_;
    QString fullText_;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
};
