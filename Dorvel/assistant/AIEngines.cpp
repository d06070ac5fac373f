#include "assistant/AIEngines.h"

#include "assistant/AIAssistant.h"
#include "assistant/AIShared.h"
#include "control/ControlFile.h"
#include "assistant/engines/ClaudeEngine.h"
#include "assistant/engines/CodexEngine.h"
#include "assistant/engines/GeminiEngine.h"
#include "model/MixerModel.h"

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

} // namespace

std::unique_ptr<AIEngine> AIEngines::make(AIProvider provider, AIAssistant& assistant)
{
    switch (provider) {
    case AIProvider::claude: {
        ClaudeEngine::Options options;
        options.settings = assistant.settings();
        return std::make_unique<ClaudeEngine>(&assistant, std::move(options));
    }
    case AIProvider::chatgpt: {
        CodexEngine::Options options;
        options.settings = assistant.settings();
        return std::make_unique<CodexEngine>(&assistant, ControlInfo::dir() + QStringLiteral("/codex"), std::move(options));
    }
    case AIProvider::gemini: {
        GeminiEngine::Options options;
        options.settings = assistant.settings();
        return std::make_unique<GeminiEngine>(&assistant, ControlInfo::dir() + QStringLiteral("/ai/gemini"), std::move(options));
    }
    }
    return std::make_unique<AbsentEngine>();
}
