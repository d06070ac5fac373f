#pragma once

#include "assistant/AIEngine.h"
#include "assistant/AIFollowUps.h"
#include "assistant/engines/AccountWait.h"
#include "assistant/engines/CodexProcessTransport.h"
#include "assistant/engines/CodexTransport.h"
#include "assistant/engines/ToolTrust.h"
#include "console/MixerFamily.h"
#include "observation/Observation.h"
#include "runtime/Clock.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AIAssistant;
class QSettings;

// Drives the user's own OpenAI Codex tool (`codex`) through one long-lived
// `codex app-server` child per engine, started on first need with its own
// Codex home folder and "config.toml" (dorvel-mcp as its only MCP server).
// The conversation is a Codex thread kept open across requests, one turn
// per request; answer text streams into the transcript in batches. The
// sign-in is the tool's own browser sign-in, run through the server.
//
// The messages are JSON-RPC without the version member, one object per
// line: Dorvel's requests carry numbered ids, the server's requests are
// answered at once (nothing is ever granted), its notifications drive the
// turn and the sign-in.
//
// Sources: CodexEngine.cpp (server, requests, replies, notifications),
// CodexEngineTurns.cpp (threads, turns, streamed text), CodexEngineAccount.cpp
// (account, sign-in, models). GUI thread.
class CodexEngine final : public QObject, public AIEngine {
    Q_OBJECT

public:
    // A request's outcome: its result (undefined when absent), or an error.
    using Completion = std::function<void(const QJsonValue& result, const std::optional<QString>& error)>;
    // Makes a transport in place of the real server; none, with the reason
    // in `error`, when it cannot.
    using TransportFactory = std::function<std::shared_ptr<CodexTransport>(QString* error)>;

    struct Options {
        QSettings* settings = nullptr; // "aiCodexModel", "aiCodexEffort"; none reads and writes nothing
        const Clock* clock = nullptr;  // times the streamed-text batches; the system clock when none
        bool timers = true;            // false: tests move the clock and call runDue()
        // The search for `codex` (the usual folders, then the login shell)
        // when empty; runs on any thread.
        std::function<std::optional<QString>()> search;
        // Replaces the whole launch of a real server (no search, no home
        // folder, no "config.toml").
        TransportFactory makeTransport;
        // Opens the sign-in page; the default browser when empty.
        std::function<void(const QUrl&)> openURL;
        // dorvel-mcp's path in place of the one beside Dorvel's executable.
        std::optional<QString> mcpPathOverride;
        CodexProcessTransport::Timing timing;
    };

    // Seconds a turn may go without progress after the server's first
    // retry notice before it is given up (offline the server retries, then
    // waits for the network, without ever ending the turn).
    static constexpr double retryLimit = 90.0;
    // Seconds a turn given up may take to end before the conversation goes
    // on without its thread.
    static constexpr double forgetLimit = 10.0;

    // `home` is the Codex home folder handed to the server as CODEX_HOME.
    CodexEngine(AIAssistant* ai, QString home);
    CodexEngine(AIAssistant* ai, QString home, Options options);
    ~CodexEngine() override;

    AIAccount account() const override { return account_.get(); }
    std::optional<ControlInfo::Problem> refusal() const override { return trust_.refusal(); }
    void stageAccount(AIAccount account) override { setAccount(std::move(account)); }
    std::vector<AIModelChoice> models() const override { return models_.get(); }
    QString model() const override { return model_.get(); }
    // Every assignment is stored under "aiCodexModel".
    void setModel(const QString& id) override;
    QString installHint() const override { return installHint_; }
    bool signInChanged() const override { return signIn_.changed(); }

    void refresh() override;
    void login() override;
    void cancelLogin() override;
    void logout() override;

    void send(const QString& prompt) override;
    void stop() override;
    void reset() override;
    void shutdown() override;

    // Runs `work` once the server is ready, starting it when none runs.
    // Work still waiting when a launch fails or the server stops is dropped.
    void withServer(std::function<void()> work);
    // Sends a request; `completion` runs when its reply arrives, or with an
    // error when the server stops or the engine shuts down (never by time).
    void request(const QString& method, const std::optional<QJsonObject>& params, Completion completion);
    void notify(const QString& method, const std::optional<QJsonObject>& params = std::nullopt);

    // The text of "config.toml"; the [mcp_servers.dorvel] table only with a
    // dorvel-mcp path.
    static QString configTOML(const std::optional<QString>& mcp);

    const QString& home() const { return home_; }
    const std::optional<QString>& threadID() const { return threadID_; }
    const std::optional<QString>& turnID() const { return turnID_; }
    // Runs the streamed-text flush when due (the timer does it in the application).
    void runDue()
    {
        followUps_.runDue();
        watches_.runDue();
    }
    int pendingSteps() const { return followUps_.pending(); }

private:
    void setAccount(AIAccount account) { account_.set(std::move(account)); }
    std::optional<QString> mcpPath() const;

    // Server (CodexEngine.cpp).
    // `lookedAgain`: the tool was gone from where it had been found and has
    // been looked for once more.
    void launch(int generation, bool lookedAgain = false);
    void locate(std::function<void(std::optional<QString>)> then);
    // Whether `codex` at `path` may be run; when not, the account reads
    // `refused` and work waiting for the server is dropped.
    bool mayRun(const QString& path);
    // The last request sent must be answered within the tool's answer
    // limit, or the server is ended as one that does not answer.
    void watchAnswer();
    void noAnswer();
    // The sign-in file changed since the server last read or wrote it (a
    // sign-out or sign-in made in a terminal): the server, which keeps the
    // sign-in it started with, is ended, to be started afresh. True when it
    // was.
    bool restartIfSignInChanged();
    std::optional<QString> prepareHome(const std::optional<QString>& mcp);
    void attach(std::shared_ptr<CodexTransport> transport);
    // The server could not be started, or ended before it was ready.
    void startFailed(const QString& why);
    void launchFailed(AIAccount account);
    void reply(const QJsonValue& id, const QJsonObject& result);
    void replyError(const QJsonValue& id, const QString& message);
    void sendMessage(const QJsonObject& message);
    void receive(const QByteArray& line);
    void serverRequest(const QJsonValue& id, const QString& method, const QJsonObject& params);
    void notification(const QString& method, const QJsonObject& params);
    void serverExited(const QString& errors, std::optional<int> crash);
    // Ends the server at once: the transport closed and dropped, queued
    // work and a launch under way dropped.
    void dropServer();

    // Turns (CodexEngineTurns.cpp).
    // Opens the thread when there is none, then starts the turn.
    void openTurn(const QString& prompt);
    void startTurn(const QString& text);
    void turnStarted(const QString& id);
    void interrupt();
    void delta(const QJsonObject& params);
    void flushDeltas();
    void itemStarted(const QJsonObject& params);
    void itemCompleted(const QJsonObject& params);
    void turnCompleted(const QJsonObject& params);
    void errorNotice(const QJsonObject& params);
    // A retry notice of the running turn: its note on the working line, and the watch
    // that gives the turn up at the limit.
    void retrying(const QString& message);
    void giveUpRetrying(int watch);
    // The turn made progress or ended: no retry watch, no note on the working line.
    void settleRetries();
    // A new answer line of the running turn: the lines an earlier attempt
    // of the turn left before the server tried again go, the retry shows
    // the answer anew.
    void dropBrokenOff();
    // The answer lines the turn left unfinished are marked as cut off.
    void markCutOff();
    // The turn failed: the server keeps it in the thread, where the model
    // would read it with the next request. It is taken out of the thread,
    // and work sent meanwhile waits until that is done.
    void forgetTurn(const QString& thread, const QString& turn);
    // The thread goes on from its last answered turn in a new fork, or
    // afresh when that cannot be.
    void forkWithout(const QString& thread);
    void forgotten();

    // Account (CodexEngineAccount.cpp).
    // `then` runs once the answer has been taken in (also a failed one).
    void readAccount(std::function<void()> then = {});
    void loadModels();
    // Titles the menu's first entry after the model the default stands for.
    void nameDefault();
    // The model a turn without a chosen model runs.
    std::optional<QString> defaultInUse() const { return toolModel_ ? toolModel_ : defaultModel_; }
    void loginCompleted(const QJsonObject& params);

    QPointer<AIAssistant> ai_;
    QString home_;
    Options options_;
    AIFollowUps followUps_;
    // The answer limits of the requests being watched (`watchAnswer`).
    AIFollowUps watches_;

    Observed<AIAccount> account_;
    Observed<std::vector<AIModelChoice>> models_;
    Observed<QString> model_;
    QString installHint_;

    // Connection.
    std::shared_ptr<CodexTransport> transport_;
    bool launching_ = false;
    bool ready_ = false;
    std::vector<std::function<void()>> queue_;
    qint64 nextID_ = 1;
    std::map<qint64, Completion> waiting_;
    std::optional<QString> codexPath_;
    int launches_ = 0; // a launch goes on only while it is the latest
    // The account read the server's start asked for, while it is under
    // way: a read asked for with the start (a refresh's) waits for its
    // answer rather than go out twice.
    std::optional<qint64> startRead_;
    // The console family of the moment the running server started: it asks
    // dorvel-mcp for its tools (how many FX slots, which scene numbers)
    // once, then, and never again.
    std::optional<MixerFamily> toolsFamily_;
    // The sign-in file in the home folder as the running server last left
    // it: at its start, each account read and each turn end.
    SignInFiles signIn_;

    // Turns.
    std::optional<QString> threadID_;
    QSet<QString> retired_;
    std::optional<QString> turnID_;
    bool stopAsked_ = false;
    QHash<QString, QUuid> streamed_;
    // Answer lines of an attempt of the running turn that the server broke
    // off and is trying again.
    std::vector<QUuid> brokenOff_;
    std::optional<QString> lastAnswered_; // the thread's latest turn that completed
    bool forgetting_ = false;             // a failed turn is being taken out of the thread
    std::vector<std::function<void()>> afterForget_;
    std::vector<std::pair<QString, QString>> deltaBuf_;
    bool deltaArmed_ = false;
    // Retries of the running turn.
    QString retryText_;                // the latest retry message
    bool retryWatched_ = false;        // the give-up is scheduled
    int retryWatch_ = 0;               // raised to call a scheduled give-up off
    std::optional<QString> abandoned_; // a turn given up whose end has not come

    ToolTrust trust_;

    // Sign-in and models.
    std::optional<QString> loginID_;
    bool loginCanceled_ = false;
    QHash<QString, QStringList> efforts_;
    std::optional<QString> defaultModel_;
    // The model the server said it uses when none is chosen (its own
    // configuration may name another than the list's default).
    std::optional<QString> toolModel_;
};
