#include "assistant/AIEngines.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "control/ControlFile.h"
#include "control/FolderTrust.h"
#include "assistant/engines/ClaudeEngine.h"
#include "assistant/engines/CodexEngine.h"
#include "assistant/engines/GeminiEngine.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "observation/Observation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    GuardedEngine(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, AIEngines::Refusal refusal)
        : engine_(std::move(engine))
        , ai_(&assistant)
        , refusal_(std::move(refusal))
    {
        // The panel shows a refused folder before anything is asked.
        problem_.set(refusal_());
    }

    AIAccount account() const override
    {
        if (problem_.get())
            return AIAccount { AIAccount::State::refused, {}, {}, {}, {} };
        return engine_->account();
    }
    std::optional<ControlInfo::Problem> refusal() const override { return problem_.get(); }
    void stageAccount(AIAccount account) override { engine_->stageAccount(std::move(account)); }
    std::vector<AIModelChoice> models() const override { return engine_->models(); }
    QString model() const override { return engine_->model(); }
    void setModel(const QString& id) override { engine_->setModel(id); }
    QString installHint() const override { return engine_->installHint(); }

    void refresh() override
    {
        if (allowed())
            engine_->refresh();
    }
    void login() override
    {
        if (allowed())
            engine_->login();
    }
    void cancelLogin() override { engine_->cancelLogin(); }
    void logout() override
    {
        if (allowed())
            engine_->logout();
    }
    void send(const QString& prompt) override
    {
        if (allowed()) {
            engine_->send(prompt);
            return;
        }
        // The request stays, to be sent again once the folder is mended.
        if (ai_)
            ai_->turnFailed(L10n::text(problem_.peek()->message) + QStringLiteral(": ") + problem_.peek()->path);
    }
    void stop() override { engine_->stop(); }
    void reset() override { engine_->reset(); }
    void shutdown() override { engine_->shutdown(); }

private:
    bool allowed()
    {
        std::optional<ControlInfo::Problem> problem = refusal_();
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
    AIEngines::Refusal refusal_;
    Observed<std::optional<ControlInfo::Problem>> problem_;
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

// The first file of `foreign` that lies there.
std::optional<QString> foreignFile(const std::vector<AIEngines::Foreign>& foreign)
{
    for (const AIEngines::Foreign& place : foreign) {
        if (place.toolsOwn.isEmpty()) {
            if (present(place.path))
                return place.path;
            continue;
        }
        const QDir folder(place.path);
        const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
        for (const QString& name : entries) {
            const QString path = folder.filePath(name);
            if (!place.toolsOwn.contains(name))
                return path;
            // The tool's own name, put there by someone else.
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()))
                return path;
        }
    }
    return std::nullopt;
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

AIEngines::Refusal AIEngines::folderRule(QStringList folders, std::vector<Foreign> foreign, QStringList upward, QString above)
{
    return [folders = std::move(folders), foreign = std::move(foreign), upward = std::move(upward),
            above = std::move(above)]() -> std::optional<ControlInfo::Problem> {
        if (std::optional<ControlInfo::Problem> problem = AIShared::folderRefusal(folders))
            return problem;
        // Moving them aside would change a folder that may be the user's
        // own; the user is told which one to take away instead.
        std::optional<QString> planted = foreignFile(foreign);
        if (!planted)
            planted = plantedAbove(above, upward);
        if (planted)
            return ControlInfo::Problem { foreignFileRefusal(), *planted, {} };
        return std::nullopt;
    };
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

AIEngines::Refusal AIEngines::toolRule(AIProvider provider, const QString& control)
{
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
        return folderRule(folders,
                          all({ in(work, { ".claude", "CLAUDE.md", "CLAUDE.local.md", ".mcp.json" }),
                                in(control, { "CLAUDE.md", "CLAUDE.local.md" }) }),
                          { QStringLiteral("CLAUDE.md"), QStringLiteral("CLAUDE.local.md") }, control);
    case AIProvider::chatgpt: {
        const QString home = codexHome(control);
        // "config.toml" in its home is Dorvel's, rewritten at each start.
        // The tool writes its bundled skills into "skills/.system" at each
        // start (with its sqlite files, sessions, snapshots and locks
        // beside them); any other skill is someone else's.
        return folderRule(folders,
                          all({ in(work, { ".codex", ".agents", "AGENTS.md", "AGENTS.override.md" }),
                                in(control, { "AGENTS.md", "AGENTS.override.md" }),
                                in(home, { "AGENTS.md", "AGENTS.override.md", "hooks.json", "hooks", "rules", "prompts",
                                           ".env", "managed_config.toml", "requirements.toml" }),
                                { Foreign { home + QStringLiteral("/skills"), { QStringLiteral(".system") } } } }),
                          { QStringLiteral("AGENTS.md"), QStringLiteral("AGENTS.override.md") }, control);
    }
    case AIProvider::gemini: {
        const QString base = geminiBase(control);
        const GeminiEngine::Paths paths(base);
        // Its workspace settings, environment stops and context file, and
        // the user settings in its home, are Dorvel's, rewritten before
        // each start; the context file is looked for upwards too.
        const QString user = paths.home + QStringLiteral("/.gemini");
        return folderRule(folders,
                          all({ in(paths.work, { "GEMINI.md", "AGENTS.md", ".geminiignore" }),
                                in(paths.work + QStringLiteral("/.gemini"),
                                   { "commands", "extensions", "policies", "agents", "skills", "hooks", "system.md" }),
                                in(user, { "GEMINI.md", "DORVEL.md", "AGENTS.md", "commands", "extensions", "policies",
                                           "agents", "skills", "hooks", "system.md", ".env" }),
                                in(paths.home, { ".env" }), in(base, { "DORVEL.md", "GEMINI.md" }),
                                in(work, { "DORVEL.md", "GEMINI.md" }), in(control, { "DORVEL.md", "GEMINI.md" }) }),
                          { QStringLiteral("DORVEL.md"), QStringLiteral("GEMINI.md") }, control);
    }
    }
    return folderRule(folders);
}

std::unique_ptr<AIEngine> AIEngines::guarded(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, Refusal refusal)
{
    return std::make_unique<GuardedEngine>(std::move(engine), assistant, std::move(refusal));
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
