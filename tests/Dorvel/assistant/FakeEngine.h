#pragma once

#include "assistant/AIAssistant.h"
#include "assistant/AIEngine.h"

#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// An engine that plays the AI tool's side by hand: `send` starts a turn and
// records the prompt, `answer` ends it with an assistant line. Every call
// lands in the shared journal as "<provider>.<operation>".
class FakeEngine final : public AIEngine {
public:
    FakeEngine(AIProvider provider, AIAssistant& ai, QStringList* journal)
        : provider_(AIProviders::rawValue(provider)), ai_(&ai), journal_(journal)
    {
    }

    AIAccount account() const override { return account_; }
    void stageAccount(AIAccount account) override { account_ = std::move(account); }
    std::vector<AIModelChoice> models() const override { return models_; }
    QString model() const override { return model_; }
    void setModel(const QString& id) override { model_ = id; }
    QString installHint() const override { return installHint_; }
    bool signInChanged() const override { return signInChanged_; }
    void refresh() override { log(QStringLiteral("refresh")); }
    void login() override { log(QStringLiteral("login")); }
    void cancelLogin() override { log(QStringLiteral("cancelLogin")); }
    void logout() override { log(QStringLiteral("logout")); }
    void send(const QString& prompt) override
    {
        log(QStringLiteral("send"));
        prompts.push_back(prompt);
        if (ai_)
            ai_->setRunning(true);
    }
    // A stopped turn ends as the real engines end it: running goes false
    // (at once, unless the test lets the tool run on for a while).
    void stop() override
    {
        log(QStringLiteral("stop"));
        if (stopEndsTurn && ai_ && ai_->running())
            ai_->setRunning(false);
    }
    void reset() override { log(QStringLiteral("reset")); }
    void shutdown() override { log(QStringLiteral("shutdown")); }

    // Ends the running turn with the AI's answer.
    void answer(const QString& text)
    {
        if (!ai_)
            return;
        ai_->appendMessage(QStringLiteral("assistant"), text);
        ai_->setRunning(false);
    }

    AIAccount account_ { AIAccount::State::signedIn, {}, {}, {}, {} };
    std::vector<AIModelChoice> models_;
    QString installHint_;
    bool signInChanged_ = false;
    bool stopEndsTurn = true;
    std::vector<QString> prompts;

private:
    void log(const QString& op)
    {
        if (journal_)
            journal_->push_back(provider_ + QLatin1Char('.') + op);
    }

    QString provider_;
    QPointer<AIAssistant> ai_;
    QString model_;
    QStringList* journal_;
};

// Makes fake engines, remembering each by provider.
struct FakeEngines {
    QStringList journal;
    std::map<AIProvider, FakeEngine*> made;

    AIAssistant::EngineFactory factory()
    {
        return [this](AIProvider provider, AIAssistant& ai) {
            auto engine = std::make_unique<FakeEngine>(provider, ai, &journal);
            made[provider] = engine.get();
            journal.push_back(QStringLiteral("make ") + AIProviders::rawValue(provider));
            return engine;
        };
    }
};
