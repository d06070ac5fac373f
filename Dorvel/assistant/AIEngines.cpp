#include "assistant/AIEngines.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "control/ControlFile.h"
#include "assistant/engines/ClaudeEngine.h"
#include "assistant/engines/CodexEngine.h"
#include "assistant/engines/GeminiEngine.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "observation/Observation.h"

#include <QFileInfo>
#include <QPointer>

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
            emit ai_->foldersTrusted();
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

AIEngines::Refusal AIEngines::folderRule(QStringList folders, QStringList foreign)
{
    return [folders = std::move(folders), foreign = std::move(foreign)]() -> std::optional<ControlInfo::Problem> {
        if (std::optional<ControlInfo::Problem> problem = AIShared::folderRefusal(folders))
            return problem;
        // Moving them aside would change a folder that may be the user's
        // own; the user is told which one to take away instead.
        for (const QString& path : foreign) {
            if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
                return ControlInfo::Problem { foreignFileRefusal(), path, {} };
        }
        return std::nullopt;
    };
}

AIEngines::Refusal AIEngines::toolRule(AIProvider provider, const QString& control)
{
    const QString work = control + QStringLiteral("/ai");
    const auto in = [](const QString& folder, std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* name : names)
            out << folder + QLatin1Char('/') + QString::fromLatin1(name);
        return out;
    };
    switch (provider) {
    case AIProvider::claude:
        // Project settings, hooks, commands and agents under ".claude";
        // instructions in every folder from the work folder up.
        return folderRule({ work }, in(work, { ".claude", "CLAUDE.md", "CLAUDE.local.md", ".mcp.json" })
                                        + in(control, { "CLAUDE.md", "CLAUDE.local.md" }));
    case AIProvider::chatgpt: {
        const QString home = control + QStringLiteral("/codex");
        // "config.toml" in its home is Dorvel's, rewritten at each start.
        return folderRule({ work, home },
                          in(work, { ".codex", ".agents", "AGENTS.md", "AGENTS.override.md" })
                              + in(control, { "AGENTS.md", "AGENTS.override.md" })
                              + in(home, { "AGENTS.md", "AGENTS.override.md", "hooks.json", "hooks", "rules", "prompts",
                                           "skills", ".env", "managed_config.toml", "requirements.toml" }));
    }
    case AIProvider::gemini: {
        const QString base = work + QStringLiteral("/gemini");
        const GeminiEngine::Paths paths(base);
        // Its workspace settings, environment stops and context file, and
        // the user settings in its home, are Dorvel's, rewritten before
        // each start; the context file is looked for upwards too.
        const QString user = paths.home + QStringLiteral("/.gemini");
        return folderRule({ base },
                          in(paths.work, { "GEMINI.md", "AGENTS.md", ".geminiignore" })
                              + in(paths.work + QStringLiteral("/.gemini"),
                                   { "commands", "extensions", "policies", "agents", "skills", "hooks", "system.md" })
                              + in(user, { "GEMINI.md", "DORVEL.md", "AGENTS.md", "commands", "extensions", "policies",
                                           "agents", "skills", "hooks", "system.md", ".env" })
                              + in(paths.home, { ".env" })
                              + in(base, { "DORVEL.md", "GEMINI.md" })
                              + in(work, { "DORVEL.md", "GEMINI.md" }) + in(control, { "DORVEL.md", "GEMINI.md" }));
    }
    }
    return folderRule({ work });
}

std::unique_ptr<AIEngine> AIEngines::guarded(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, Refusal refusal)
{
    return std::make_unique<GuardedEngine>(std::move(engine), assistant, std::move(refusal));
}

AIEngines::Tool AIEngines::tool(AIProvider provider, AIAssistant& assistant)
{
    // Every tool works in the AI work folder; Codex keeps its home beside
    // it, Gemini its home and work folder inside it.
    const QString control = ControlInfo::dir();
    const QString work = control + QStringLiteral("/ai");
    switch (provider) {
    case AIProvider::claude: {
        ClaudeEngine::Options options;
        options.settings = assistant.settings();
        return { std::make_unique<ClaudeEngine>(&assistant, std::move(options)), { work } };
    }
    case AIProvider::chatgpt: {
        CodexEngine::Options options;
        options.settings = assistant.settings();
        const QString home = control + QStringLiteral("/codex");
        return { std::make_unique<CodexEngine>(&assistant, home, std::move(options)), { work, home } };
    }
    case AIProvider::gemini: {
        GeminiEngine::Options options;
        options.settings = assistant.settings();
        const QString base = work + QStringLiteral("/gemini");
        return { std::make_unique<GeminiEngine>(&assistant, base, std::move(options)), { base } };
    }
    }
    return {};
}

std::unique_ptr<AIEngine> AIEngines::make(AIProvider provider, AIAssistant& assistant)
{
    Tool made = tool(provider, assistant);
    if (!made.engine)
        return std::make_unique<AbsentEngine>();
    return guarded(std::move(made.engine), assistant, toolRule(provider, ControlInfo::dir()));
}
