#pragma once

#include "assistant/AIEngine.h"
#include "assistant/AIFollowUps.h"
#include "assistant/FailureText.h"
#include "assistant/engines/AccountWait.h"
#include "assistant/engines/ChildProcess.h"
#include "assistant/engines/SignInPoll.h"
#include "assistant/engines/ShortCommand.h"
#include "assistant/engines/TerminalLauncher.h"
#include "assistant/engines/ToolTrust.h"
#include "observation/Observation.h"
#include "runtime/Clock.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class AIAssistant;
class QSettings;

// Drives the user's own Gemini CLI (`gemini`), fenced in: every run gets a
// private home (GEMINI_CLI_HOME) and work folder under `base`, workspace
// settings naming dorvel-mcp as the only MCP server, an admin policy that
// allows dorvel's tools and denies every other one, the AI manual as its
// context file and a reduced environment. It refuses to run while a
// machine-wide policy folder holds rules, since those would void the fence.
//
// Each request runs one child in stream-JSON mode; the session id it reports
// is handed back with --resume. The sign-in state comes from a probe run of
// "/quit" (exit 42: signed in, 41: not); signing in runs `gemini`
// interactively in a terminal window under the same fence while the state is
// polled.
//
// Sources: GeminiEngine.cpp (folders, files, environment, search),
// GeminiEngineEvents.cpp (stream lines), GeminiEngineTurns.cpp (turns),
// GeminiEngineAccount.cpp (status and sign-out), GeminiEngineLogin.cpp
// (sign-in window). GUI thread, except the static helpers.
class GeminiEngine final : public QObject, public AIEngine {
    Q_OBJECT

public:
    // The folder layout under `base`.
    struct Paths {
        explicit Paths(const QString& base);
        QString home;     // the private home named by GEMINI_CLI_HOME
        QString work;     // working folder of every `gemini` child
        QString settings; // work/.gemini/settings.json: workspace settings
        QString manual;   // work/DORVEL.md: context file with the AI manual
        QString policy;   // base/dorvel-policy.toml: the admin policy
        // work/.gemini/.env and work/.env, kept empty so the tool's search
        // for environment files stops here instead of reaching the user's.
        std::array<QString, 2> envStops;
        QString loginPID; // base/login.pid: process id of the sign-in window
        friend bool operator==(const Paths&, const Paths&) = default;
    };

    // One line of the tool's stream, as far as it matters here.
    struct Session {
        QString id;
        friend bool operator==(const Session&, const Session&) = default;
    };
    struct Text {
        QString text;
        friend bool operator==(const Text&, const Text&) = default;
    };
    struct Tool {
        QString name; // bare dorvel-mcp tool name
        friend bool operator==(const Tool&, const Tool&) = default;
    };
    struct Warning {
        QString message;
        friend bool operator==(const Warning&, const Warning&) = default;
    };
    struct Failed {
        QString message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Result {
        std::optional<QString> error;
        bool unnamed = false; // the run failed without saying why: `error` is the generic text
        friend bool operator==(const Result&, const Result&) = default;
    };
    using Event = std::variant<Session, Text, Tool, Warning, Failed, Result>;

    struct Options {
        QSettings* settings = nullptr; // "aiGeminiModel"; none reads and writes nothing
        const Clock* clock = nullptr;  // times the sign-in polling; the system clock when none
        bool timers = true;            // false: tests move the clock and call runDue()
        // The `gemini` to use without any search.
        std::optional<QString> executable;
        // The search for `gemini` (`find`) when empty; runs on any thread.
        std::function<std::optional<QString>()> search;
        // Where dorvel-mcp is; beside Dorvel's executable when empty.
        std::function<std::optional<QString>()> mcpPath;
        // Folder probed for machine-wide policy files.
        QString systemPolicies = systemPoliciesDefault();
        TerminalLauncher terminal;
        // How long a stopped child may take before it is killed.
        std::chrono::milliseconds killGrace = std::chrono::seconds(3);
        // Time limit of the status and sign-out probes.
        std::chrono::milliseconds commandLimit = AIShared::toolAnswerLimit;
    };

    // `base` is the engine's folder: the control folder + "ai/gemini".
    GeminiEngine(AIAssistant* ai, const QString& base);
    GeminiEngine(AIAssistant* ai, const QString& base, Options options);
    ~GeminiEngine() override;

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

    // ---- folders, files, environment, search (GeminiEngine.cpp) --------------
    static QString systemPoliciesDefault();
    static const QStringList& passEnv();
    static const QStringList& passEnvInteractive();
    static const QStringList& passLC();
    // What the tool writes when it ignores --admin-policy.
    static QString policyIgnoredMarker();

    const QString& base() const { return base_; }
    // Writes settings, policy, the empty environment files and, when given,
    // the context file, with the folders owner-only; false when a step failed
    // (the steps before it stay done).
    bool prepare(const std::optional<QString>& mcp, const std::optional<QString>& manual);
    static QJsonObject settings(const std::optional<QString>& mcp);
    // The settings as pretty-printed JSON, keys sorted, slashes as they are.
    static QByteArray settingsData(const std::optional<QString>& mcp);
    static const QString& policyTOML();
    // The message to show when `dir` holds a policy file, else none.
    static std::optional<QString> policyConflict(const QString& dir);
    static QString policyIgnoredError(const QString& path);
    // The variables every `gemini` child gets, in order.
    static std::vector<std::pair<QString, QString>> appEnv(const QString& home, const QString& path, bool interactive);
    // The whole environment of a non-interactive child: of `base` only the
    // passed names, the LC_ ones and DORVEL_CONTROL_DIR, then appEnv.
    static QProcessEnvironment environment(const QProcessEnvironment& base, const QString& home, const QString& path);
    // The files the tool keeps its sign-in in under its home `home`: the
    // credentials and the account signed in. (The sign-in method and the
    // user settings there are Dorvel's own, rewritten at every run.)
    static QStringList signInFiles(const QString& home);
    // Where `gemini` is looked for under the user's home `home`.
    static QStringList candidates(const QString& home);
    // The search: the candidates, the login shell, then npm's global prefix.
    static std::optional<QString> find();
    // The override, the path found before, else a search on this thread.
    std::optional<QString> findGemini();
    const std::optional<QString>& geminiPath() const { return geminiPath_; }
    const QString& systemPolicies() const { return options_.systemPolicies; }

    // ---- stream lines (GeminiEngineEvents.cpp) --------------------------------
    static std::optional<Event> parse(const QByteArray& line);
    // `name` without its first dorvel prefix.
    static QString toolName(const QString& name);

    // ---- turns (GeminiEngineTurns.cpp) ----------------------------------------
    // A turn's command line; the request itself goes on standard input
    // (`chatInput`), where no other user reads it and no length limit of
    // one argument holds.
    static QStringList chatArgs(const QString& model, const std::optional<QString>& session, const QString& policy);
    // The request as the tool reads it from standard input: "@" would name a
    // file for it to read, a leading "/" one of its commands.
    static QString chatInput(const QString& prompt);
    // The last meaningful line of the tool's error output.
    static QString lastLine(const QString& text);
    // The failure line of a turn whose tool ended with `code`, or by the
    // signal `crash` nobody here sent: the end, then the service's error
    // the tool last reported or else its last meaningful line, without a
    // crash's report around it.
    static FailureText endLine(int code, std::optional<int> crash, const QString& errors);
    // The child of the running turn; none between turns.
    ChildProcess* process() const { return process_.data(); }
    const std::optional<QString>& sessionID() const { return sessionID_; }

    // ---- what the service said (GeminiEngineErrors.cpp) ------------------------
    // An error of the tool as one sentence: the service's status and its own
    // message in place of the raw reply body, without advice that cannot
    // apply to a tool run by Dorvel. Text with neither is kept as the tool's
    // own words.
    static FailureText serviceError(const QString& raw);
    // The same sentence, only when `raw` holds the service's error.
    static std::optional<FailureText> serviceSentence(const QString& raw);
    // The working line's note for a retry the tool reports on its error
    // output ("Attempt 2 failed with status 429. Retrying…"); none for
    // any other line.
    static std::optional<QString> retryNote(const QString& line);

    // ---- status and sign-out (GeminiEngineAccount.cpp) ------------------------
    static QString commandDoneMarker();
    static QStringList probeArgs(const QString& policy, const QString& command);
    // The sign-in state a probe's exit status and error output mean.
    static AIAccount account(int exit, const QString& errors);
    static bool unsupportedClient(const QString& errors);

    // ---- sign-in window (GeminiEngineLogin.cpp) --------------------------------
    // The window's script; `controlDir` is Dorvel's DORVEL_CONTROL_DIR when set.
    static QString loginScript(const QString& gemini, const Paths& paths, const QString& path,
                               const std::optional<QString>& controlDir);
    // Ends the window's process when it is still the sign-in window. Blocks
    // briefly; the engine runs it on a pool thread.
    static void stopLoginWindow(const Paths& paths);
    static bool isLoginCommand(const QString& command, const Paths& paths);
    // Where the sign-in script is written.
    static QString loginScriptPath();
    bool polling() const { return poll_.active(); }
    // Runs the polling steps that are due (the timer does it in the application).
    void runDue() { followUps_.runDue(); }
    int pendingSteps() const { return followUps_.pending(); }

private:
    void setAccount(AIAccount account) { account_.set(std::move(account)); }
    void setNote(const QString& note);
    std::optional<QString> mcp() const;
    // The search for `gemini`, to run on any thread.
    std::function<std::optional<QString>()> search() const;
    void locate(std::function<void(std::optional<QString>)> then);
    // Whether `gemini` at `path` may be run; when not, the account reads
    // `refused`.
    bool mayRun(const QString& path);

    // Turns.
    // Starts the turn's child; the request fails in words when it cannot.
    void startTurn(const QString& prompt, const QString& gemini);
    void abandonRun();
    void handle(const Event& event, int gen);
    // A failing run's answer text that was still being written is marked
    // as cut off.
    void markCutText();
    void finished(ChildProcess* child, int gen, int code, bool bySignal, const QString& errors, bool resumed,
                  const QString& prompt);
    void policyIgnored(int gen);

    // Status and sign-out.
    void runProbe(const QString& path, const QString& command, std::function<void(const ShortCommand::Result&)> then);
    void readStatus(const QString& path, std::function<void()> then = {});

    // Sign-in window.
    void cancelPoll() { poll_.cancel(); }
    void closeLoginWindowLater() const;

    QPointer<AIAssistant> ai_;
    QString base_;
    Options options_;
    AIFollowUps followUps_;

    Observed<AIAccount> account_;
    std::vector<AIModelChoice> models_;
    Observed<QString> model_;
    QString installHint_;

    std::optional<QString> geminiPath_;
    ToolTrust trust_;

    QPointer<ChildProcess> process_;
    std::optional<QString> sessionID_;
    int runGen_ = 0;
    bool textOpen_ = false;

    int statusGen_ = 0;
    // The sign-in files as the tool last left them (at each account read and
    // turn end); a request finding them changed waits for the account.
    AccountWait signIn_;
    SignInPoll poll_;
};
