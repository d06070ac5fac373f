#include "assistant/AIEngines.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "control/ControlFile.h"
#include "control/FolderTrust.h"
#include "assistant/engines/ClaudeEngine.h"
#include "assistant/engines/CodexEngine.h"
#include "assistant/engines/GeminiEngine.h"
#include "assistant/engines/ToolRuns.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "observation/Observation.h"
#include "runtime/FileReplace.h"
#include "runtime/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(foldersLog, "dorvel.ai.folders")

// Stands in for a provider whose engine this build does not have: the tool
// counts as not installed and every operation does nothing.
class AbsentEngine final : public AIEngine {
public:
    AIAccount account() const override { return AIAccount { AIAccount::State::noCLI, {}, {}, {}, {} }; }
    std::vector<AIModelChoice> models() const override { return {}; }
    QString model() const override { return model_; }
    void setModel(const QString& id) override { model_ = id; }
    QString installHint() const override { return QString(); }
    void refresh() override {}
    void login() override {}
    void cancelLogin() override {}
    void logout() override {}
    void send(const QString&) override {}
    void stop() override {}
    void reset() override {}
    void shutdown() override {}

private:
    QString model_;
};

// Keeps an engine's tool out of folders that may not be trusted.
class GuardedEngine final : public AIEngine {
public:
    GuardedEngine(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, AIEngines::Rule rule)
        : engine_(std::move(engine))
        , ai_(&assistant)
        , rule_(std::move(rule))
    {
        if (rule_.noteToolsOwn && !rule_.tool.isEmpty()) {
            // The end of a run ends the step it served; a server ended after
            // its steps were over (stopped for a refused folder, say) notes
            // nothing.
            QObject::connect(&ToolRuns::shared(), &ToolRuns::allEnded, &watch_, [this](const QString& tool) {
                if (tool == rule_.tool)
                    stepEnds();
            });
        }
        // A turn's end is noted at once, before anything else can happen
        // in the folders; a look at the account ends when its state shows.
        QObject::connect(&assistant, &AIAssistant::turnEnded, &watch_, [this] { stepEnds(); });
        // The panel shows a refused folder before anything is asked.
        problem_.set(rule_());
        stepEnds();
    }

    AIAccount account() const override
    {
        if (problem_.get())
            return AIAccount { AIAccount::State::refused, {}, {}, {}, {} };
        return engine_->account();
    }
    // The folders' refusal, else the tool's own (where it was found).
    std::optional<ControlInfo::Problem> refusal() const override
    {
        if (const std::optional<ControlInfo::Problem>& problem = problem_.get())
            return problem;
        return engine_->refusal();
    }
    void stageAccount(AIAccount account) override { engine_->stageAccount(std::move(account)); }
    std::vector<AIModelChoice> models() const override { return engine_->models(); }
    QString model() const override { return engine_->model(); }
    void setModel(const QString& id) override { engine_->setModel(id); }
    QString installHint() const override { return engine_->installHint(); }
    bool signInChanged() const override { return engine_->signInChanged(); }

    void refresh() override
    {
        if (allowed())
            step([this] { engine_->refresh(); });
    }
    void login() override
    {
        if (allowed())
            step([this] { engine_->login(); });
    }
    void cancelLogin() override { engine_->cancelLogin(); }
    void logout() override
    {
        if (allowed())
            step([this] { engine_->logout(); });
    }
    void send(const QString& prompt) override
    {
        if (allowed()) {
            step([this, &prompt] { engine_->send(prompt); });
            return;
        }
        // The request stays, to be sent again once the folder is mended.
        if (ai_)
            ai_->turnFailed(FailureText(TranslationText(problem_.peek()->message)).literal(QStringLiteral(": ") + problem_.peek()->path));
    }
    void stop() override { engine_->stop(); }
    void reset() override { engine_->reset(); }
    void shutdown() override { engine_->shutdown(); }

private:
    // A step that may start the tool (a turn, a sign-in, a look at the
    // account): what the tool writes into its folders until the step is
    // over is its own.
    void step(const std::function<void()>& take)
    {
        stepped_ = true;
        take();
    }
    // Whether a step is still under way: a turn runs, or the account is
    // being looked at or signed in to.
    bool busy() const
    {
        const AIAccount::State state = engine_->account().state;
        return (ai_ && ai_->running()) || state == AIAccount::State::checking || state == AIAccount::State::signingIn;
    }
    // Follows the steps: once one is over, what the tool wrote meanwhile is
    // noted as its own. What appears after that, while the tool waits for
    // the next step (a server that outlives its turns), is not.
    void stepEnds()
    {
        ObservationScope scope(steps_);
        if (!busy() && stepped_) {
            stepped_ = false;
            if (rule_.noteToolsOwn)
                rule_.noteToolsOwn();
        }
    }

    bool allowed()
    {
        std::optional<ControlInfo::Problem> problem = rule_();
        const bool refused = problem.has_value();
        problem_.set(std::move(problem));
        // Whatever the tool still runs there stops: it would go on reading
        // that folder's settings and servers.
        if (refused)
            engine_->shutdown();
        else if (ai_)
            ai_->noteFoldersTrusted();
        return !refused;
    }

    std::unique_ptr<AIEngine> engine_;
    QPointer<AIAssistant> ai_;
    AIEngines::Rule rule_;
    Observed<std::optional<ControlInfo::Problem>> problem_;
    // Holds the connections to the tool's runs and steps for the life of
    // the engine.
    QObject watch_;
    ObservationTracker steps_ { &watch_, [this] { stepEnds(); } };
    bool stepped_ = false;
};

} // namespace

QString AIEngines::foreignFileRefusal()
{
    return QStringLiteral("Dorvel 이 쓰지 않은 AI 도구 설정이 있어 도구를 켜지 않음");
}

namespace {

bool present(const QString& path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// What the tool wrote into its folders while it ran: for each place, the
// entries' paths with their inode numbers, as "tool-entries.json" holds them.
using Noted = QHash<QString, QHash<QString, quint64>>;

Noted readNoted(const QString& record)
{
    Noted noted;
    if (record.isEmpty())
        return noted;
    const RegularFile::Read read = RegularFile::read(record, 4 * 1024 * 1024);
    if (!read.ok())
        return noted;
    const QJsonObject places = QJsonDocument::fromJson(read.bytes).object();
    for (auto place = places.begin(); place != places.end(); ++place) {
        const QJsonObject entries = place.value().toObject();
        QHash<QString, quint64>& into = noted[place.key()];
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            into.insert(entry.key(), entry.value().toString().toULongLong());
    }
    return noted;
}

// The entry at `path` as it may be the tool's: a file or folder of the
// user's, not a link; none when it is not there or cannot be so.
std::optional<quint64> ownEntry(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    return quint64(st.st_ino);
}

// The paths a place holds: itself, or the entries of its folder.
QStringList entriesOf(const AIEngines::Foreign& place)
{
    if (place.toolsOwn.isEmpty())
        return present(place.path) ? QStringList { place.path } : QStringList {};
    const QDir folder(place.path);
    QStringList out;
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        out << folder.filePath(name);
    return out;
}

// The first file of `foreign` that lies there and is not the tool's own.
std::optional<QString> foreignFile(const std::vector<AIEngines::Foreign>& foreign, const Noted& noted)
{
    for (const AIEngines::Foreign& place : foreign) {
        const QHash<QString, quint64> wrote = noted.value(place.path);
        for (const QString& path : entriesOf(place)) {
            const std::optional<quint64> own = ownEntry(path);
            // Another user's, or a link: never the tool's.
            if (!own)
                return path;
            const bool pinned = place.toolsOwn.contains(QFileInfo(path).fileName());
            const bool written = wrote.contains(path) && wrote.value(path) == *own;
            if (!pinned && !written)
                return path;
        }
    }
    return std::nullopt;
}

// Notes what the places hold now as the tool's own, keeping what the file
// says about other places.
void noteEntries(const std::vector<AIEngines::Foreign>& foreign, const QString& record)
{
    Noted noted = readNoted(record);
    for (const AIEngines::Foreign& place : foreign) {
        QHash<QString, quint64> now;
        for (const QString& path : entriesOf(place)) {
            if (const std::optional<quint64> own = ownEntry(path))
                now.insert(path, *own);
        }
        if (now.isEmpty())
            noted.remove(place.path);
        else
            noted.insert(place.path, now);
    }
    QJsonObject places;
    for (auto place = noted.begin(); place != noted.end(); ++place) {
        QJsonObject entries;
        for (auto entry = place.value().begin(); entry != place.value().end(); ++entry)
            entries.insert(entry.key(), QString::number(entry.value()));
        places.insert(place.key(), entries);
    }
    const QByteArray bytes = QJsonDocument(places).toJson(QJsonDocument::Compact);
    if (const std::optional<QString> error = FileReplace::write(record, bytes, 0600))
        qCWarning(foldersLog).noquote() << "AI tool entries not noted:" << record << *error;
}

// The first file called one of `names` in a folder above `above` that
// others may write. The tool looks upwards from its real working folder and
// may be told the folder as spelled: both ways up are searched, and each
// folder is judged where it really lies.
std::optional<QString> plantedAbove(const QString& above, const QStringList& names)
{
    if (names.isEmpty() || above.isEmpty())
        return std::nullopt;
    const QString spelled = QDir::cleanPath(QFileInfo(above).absoluteFilePath());
    QStringList starts { spelled };
    if (const QString real = QFileInfo(spelled).canonicalFilePath(); !real.isEmpty() && real != spelled)
        starts << real;
    for (const QString& start : starts) {
        QDir folder(start);
        while (folder.cdUp()) {
            if (!FolderTrust::othersMayWrite(folder.path()))
                continue;
            for (const QString& name : names) {
                if (present(folder.filePath(name)))
                    return folder.filePath(name);
            }
        }
    }
    return std::nullopt;
}

} // namespace

AIEngines::Rule AIEngines::folderRule(QStringList folders, std::vector<Foreign> foreign, QStringList upward, QString above,
                                      QString record)
{
    Rule rule;
    if (!record.isEmpty() && !foreign.empty()) {
        rule.noteToolsOwn = [foreign, record, folders] {
            // Never into a folder that is not to be trusted.
            if (!AIShared::folderRefusal(folders))
                noteEntries(foreign, record);
        };
    }
    rule.refusal = [folders = std::move(folders), foreign = std::move(foreign), upward = std::move(upward),
                    above = std::move(above), record = std::move(record)]() -> std::optional<ControlInfo::Problem> {
        if (std::optional<ControlInfo::Problem> problem = AIShared::folderRefusal(folders))
            return problem;
        // Moving them aside would change a folder that may be the user's
        // own; the user is told which one to take away instead.
        std::optional<QString> planted = foreignFile(foreign, readNoted(record));
        if (!planted)
            planted = plantedAbove(above, upward);
        if (planted)
            return ControlInfo::Problem { foreignFileRefusal(), *planted, {} };
        return std::nullopt;
    };
    return rule;
}

QString AIEngines::codexHome(const QString& control)
{
    return control + QStringLiteral("/codex");
}

QString AIEngines::geminiBase(const QString& control)
{
    return control + QStringLiteral("/ai/gemini");
}

QStringList AIEngines::folders(AIProvider provider, const QString& control)
{
    const QString work = control + QStringLiteral("/ai");
    switch (provider) {
    case AIProvider::claude:
        return { work };
    case AIProvider::chatgpt:
        return { work, codexHome(control) };
    case AIProvider::gemini:
        return { geminiBase(control) };
    }
    return { work };
}

AIEngines::Rule AIEngines::toolRule(AIProvider provider, const QString& control)
{
    const QString record = control + QStringLiteral("/tool-entries.json");
    // Noted at the end of this tool's runs.
    const auto named = [provider](Rule rule) {
        rule.tool = AIProviders::rawValue(provider);
        return rule;
    };
    const QString work = control + QStringLiteral("/ai");
    const auto in = [](const QString& folder, std::initializer_list<const char*> names) {
        std::vector<Foreign> out;
        for (const char* name : names)
            out.push_back({ folder + QLatin1Char('/') + QString::fromLatin1(name) });
        return out;
    };
    const auto all = [](std::initializer_list<std::vector<Foreign>> lists) {
        std::vector<Foreign> out;
        for (const std::vector<Foreign>& list : lists)
            out.insert(out.end(), list.begin(), list.end());
        return out;
    };
    const QStringList folders = AIEngines::folders(provider, control);
    switch (provider) {
    case AIProvider::claude:
        // Project settings, hooks, commands and agents under ".claude";
        // instructions in every folder from the work folder up.
        return named(folderRule(folders,
                          all({ in(work, { ".claude", "CLAUDE.md", "CLAUDE.local.md", ".mcp.json" }),
                                in(control, { "CLAUDE.md", "CLAUDE.local.md" }) }),
                          { QStringLiteral("CLAUDE.md"), QStringLiteral("CLAUDE.local.md") }, control, record));
    case AIProvider::chatgpt: {
        const QString home = codexHome(control);
        // "config.toml" in its home is Dorvel's, rewritten at each start.
        // The pinned version writes its bundled skills into "skills/.system"
        // at each start (with its sqlite files, sessions, snapshots and
        // locks beside them); another skill is the tool's when it wrote it
        // while it ran, and someone else's otherwise.
        return named(folderRule(folders,
                          all({ in(work, { ".codex", ".agents", "AGENTS.md", "AGENTS.override.md" }),
                                in(control, { "AGENTS.md", "AGENTS.override.md" }),
                                in(home, { "AGENTS.md", "AGENTS.override.md", "hooks.json", "hooks", "rules", "prompts",
                                           ".env", "managed_config.toml", "requirements.toml" }),
                                { Foreign { home + QStringLiteral("/skills"), { QStringLiteral(".system") } } } }),
                          { QStringLiteral("AGENTS.md"), QStringLiteral("AGENTS.override.md") }, control, record));
    }
    case AIProvider::gemini: {
        const QString base = geminiBase(control);
        const GeminiEngine::Paths paths(base);
        // Its workspace settings, environment stops and context file, and
        // the user settings in its home, are Dorvel's, rewritten before
        // each start; the context file is looked for upwards too.
        const QString user = paths.home + QStringLiteral("/.gemini");
        return named(folderRule(folders,
                          all({ in(paths.work, { "GEMINI.md", "AGENTS.md", ".geminiignore" }),
                                in(paths.work + QStringLiteral("/.gemini"),
                                   { "commands", "extensions", "policies", "agents", "skills", "hooks", "system.md" }),
                                in(user, { "GEMINI.md", "DORVEL.md", "AGENTS.md", "commands", "extensions", "policies",
                                           "agents", "skills", "hooks", "system.md", ".env" }),
                                in(paths.home, { ".env" }), in(base, { "DORVEL.md", "GEMINI.md" }),
                                in(work, { "DORVEL.md", "GEMINI.md" }), in(control, { "DORVEL.md", "GEMINI.md" }) }),
                          { QStringLiteral("DORVEL.md"), QStringLiteral("GEMINI.md") }, control, record));
    }
    }
    return named(folderRule(folders));
}

std::unique_ptr<AIEngine> AIEngines::guarded(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, Rule rule)
{
    return std::make_unique<GuardedEngine>(std::move(engine), assistant, std::move(rule));
}

std::unique_ptr<AIEngine> AIEngines::guarded(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, Refusal refusal)
{
    return guarded(std::move(engine), assistant, Rule { std::move(refusal) });
}

std::unique_ptr<AIEngine> AIEngines::tool(AIProvider provider, AIAssistant& assistant)
{
    const QString control = ControlInfo::dir();
    switch (provider) {
    case AIProvider::claude: {
        ClaudeEngine::Options options;
        options.settings = assistant.settings();
        return std::make_unique<ClaudeEngine>(&assistant, std::move(options));
    }
    case AIProvider::chatgpt: {
        CodexEngine::Options options;
        options.settings = assistant.settings();
        return std::make_unique<CodexEngine>(&assistant, codexHome(control), std::move(options));
    }
    case AIProvider::gemini: {
        GeminiEngine::Options options;
        options.settings = assistant.settings();
        return std::make_unique<GeminiEngine>(&assistant, geminiBase(control), std::move(options));
    }
    }
    return {};
}

std::unique_ptr<AIEngine> AIEngines::make(AIProvider provider, AIAssistant& assistant)
{
    std::unique_ptr<AIEngine> engine = tool(provider, assistant);
    if (!engine)
        return std::make_unique<AbsentEngine>();
    return guarded(std::move(engine), assistant, toolRule(provider, ControlInfo::dir()));
}
