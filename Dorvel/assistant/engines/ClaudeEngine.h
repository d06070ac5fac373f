#pragma once

#include "assistant/AIEngine.h"
#include "assistant/AIFollowUps.h"
#include "assistant/engines/AccountWait.h"
#include "assistant/engines/ChildProcess.h"
#include "assistant/engines/SignInPoll.h"
#include "assistant/engines/ToolTrust.h"
#include "assistant/engines/TerminalLauncher.h"
#include "observation/Observation.h"
#include "runtime/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class AIAssistant;
class QSettings;

// Drives the user's own Claude Code tool (`claude`). Each request runs one
// child limited to dorvel-mcp's tools whose stream of JSON events becomes
// transcript lines; the session id it reports is handed back with --resume
// so the conversation carries on. The sign-in state comes from
// `claude auth status --json`; signing in runs `claude auth login` in a
// terminal window while the state is polled.
//
// Sources: ClaudeEngine.cpp (turns), ClaudeEngineAccount.cpp (sign-in).
// GUI thread.
class ClaudeEngine final : public QObject, public AIEngine {
    Q_OBJECT

public:
    struct Options {
        QSettings* settings = nullptr; // "aiModel", "aiEffort"; none reads and writes nothing
        const Clock* clock = nullptr;  // times the sign-in polling; the system clock when none
        bool timers = true;            // false: tests move the clock and call runDue()
        // The search for `claude` (the usual folders, then the login shell)
        // when empty; runs on any thread.
        std::function<std::optional<QString>()> search;
        // Where dorvel-mcp is; beside Dorvel's executable when empty.
        std::function<std::optional<QString>()> mcpPath;
        TerminalLauncher terminal;
        // How long a stopped child may take before it is killed.
        std::chrono::milliseconds killGrace = std::chrono::seconds(3);
        // How long a child may go on after its turn's result before it is
        // stopped: time to leave by itself, its session written.
        std::chrono::milliseconds resultGrace = std::chrono::seconds(2);
        // Time limit of the status and sign-out commands.
        std::chrono::milliseconds commandLimit = AIShared::toolAnswerLimit;
    };

    explicit ClaudeEngine(AIAssistant* ai);
    ClaudeEngine(AIAssistant* ai, Options options);
    ~ClaudeEngine() override;

    AIAccount account() const override { return account_.get(); }
    std::optional<ControlInfo::Problem> refusal() const override { return trust_.refusal(); }
    void stageAccount(AIAccount account) override { setAccount(std::move(account)); }
    std::vector<AIModelChoice> models() const override { return models_; }
    QString model() const override { return model_.get(); }
    void setModel(const QString& id) override;
    QString installHint() const override { return installHint_; }
    bool signInChanged() const override { return signIn_.files().changed(); }

    void refresh() override;
    void login() override;
    void cancelLogin() override;
    void logout() override;

    void send(const QString& prompt) override;
    void stop() override;
    void reset() override;
    void shutdown() override;
    // QObject's event handler stays in view beside the stream's event().
    using QObject::event;

    // The child of the running turn; none between turns.
    ChildProcess* process() const { return process_.data(); }
    const std::optional<QString>& sessionID() const { return sessionID_; }
    bool polling() const { return poll_.active(); }
    // Runs the polling steps that are due (the timer does it in the application).
    void runDue() { followUps_.runDue(); }
    int pendingSteps() const { return followUps_.pending(); }

    // The sign-in script for a `claude` at `path`.
    static QString loginScript(const QString& path);
    // The files the tool keeps its sign-in in: its credentials and its
    // settings (the account it signed in as), under CLAUDE_CONFIG_DIR when
    // that is set.
    static QStringList signInFiles();

private:
    void setAccount(AIAccount account) { account_.set(std::move(account)); }
    void setState(AIAccount::State state);
    void setNote(const QString& note);

    // Turns (ClaudeEngine.cpp).
    std::optional<QString> findClaude();
    // Whether `claude` at `path` may be run; when not, the account reads
    // `refused` and a waiting turn fails.
    bool mayRun(const QString& path);
    void locate(std::function<void(std::optional<QString>)> then);
    // The search for `claude`, to run on any thread.
    std::function<std::optional<QString>()> search() const;
    QStringList arguments(const QString& mcpConfig) const;
    // Starts `claude` at `path` for a turn.
    static QPointer<ChildProcess> launch(const QString& path, ChildProcess::Spec spec, QString* error);
    // The tool cannot be found or started: the panel offers to look again.
    void toolMissing();
    void event(const QByteArray& line);
    // The turn's result: the turn ends there, also while the child lives on.
    void resultArrived(bool failed);
    // A turn ended: its session carries the conversation on, unless the
    // turn failed, whose session holds the failed request.
    void settleSession(bool failed);
    // The turn failed: the error is shown, a cut-off answer marked.
    void failTurn(const FailureText& error);
    void turnEnded(ChildProcess* child, int code, bool bySignal, const QString& errors);
    // Starts the turn's child; the request fails in words when it cannot.
    void startTurn(const QString& prompt);

    // Sign-in (ClaudeEngineAccount.cpp).
    void readStatus(const QString& path, std::function<void()> then = {});
    void runCommand(const QString& path, const QStringList& args,
                    std::function<void(int status, const QByteArray& output)> then);
    void cancelPoll() { poll_.cancel(); }

    QPointer<AIAssistant> ai_;
    Options options_;
    AIFollowUps followUps_;

    Observed<AIAccount> account_;
    std::vector<AIModelChoice> models_;
    Observed<QString> model_;
    QString installHint_;

    QPointer<ChildProcess> process_;
    // The session of the last turn that did not fail; resumed (as a fork,
    // so a failing turn leaves it as it was) by the next turn.
    std::optional<QString> sessionID_;
    std::optional<QString> turnSession_; // the running turn's own session
    QUuid lastAnswer_;   // the running turn's latest answer line
    QUuid answerBefore_; // the answer line before that one
    int conversationGeneration_ = 0;
    std::optional<QString> claudePath_;
    // The sign-in files as the tool last left them (at each account read and
    // turn end); a request finding them changed waits for the account.
    AccountWait signIn_;
    ToolTrust trust_;
    SignInPoll poll_;
};
