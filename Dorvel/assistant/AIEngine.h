#pragma once

#include "assistant/AIProvider.h"
#include "control/ControlFile.h"

#include <QString>

#include <optional>
#include <vector>

// What the assistant and the panel need of an AI tool's engine. Each engine
// holds a weak reference back to its assistant, which makes it on first use
// and keeps it for its own life. Everything runs on the GUI thread.
class AIEngine {
public:
    virtual ~AIEngine() = default;

    virtual AIAccount account() const = 0;
    // Why the tool may not start (its work folder is not to be trusted)
    // while the account reads `refused`; none otherwise.
    virtual std::optional<ControlInfo::Problem> refusal() const { return std::nullopt; }
    // Shows an account state without asking the tool (the screenshot
    // harness stages the panel's sign-in states); an engine without an
    // account of its own ignores it.
    virtual void stageAccount(AIAccount) {}
    virtual std::vector<AIModelChoice> models() const = 0;
    // The chosen model's id; the panel's model menu writes it.
    virtual QString model() const = 0;
    virtual void setModel(const QString& id) = 0;
    // Shown when the tool is missing: the Korean source text, translated
    // where it is shown (so it follows a change of language).
    virtual QString installHint() const = 0;

    // The tool's sign-in files changed since its account was last read: a
    // sign-in or sign-out made elsewhere (a terminal, another program).
    virtual bool signInChanged() const { return false; }

    // Re-reads the tool's sign-in state and models.
    virtual void refresh() = 0;
    virtual void login() = 0;
    virtual void cancelLogin() = 0;
    virtual void logout() = 0;

    // Runs one turn: sets the assistant's `running` while it lasts (and back
    // to false however it ends), appends the AI's text as "assistant" lines
    // and activity as "tool" lines, and puts failures into `lastError`.
    virtual void send(const QString& prompt) = 0;
    // Ends the running turn early; the turn still ends with running = false.
    virtual void stop() = 0;
    // Forgets the conversation: the next send starts a new one.
    virtual void reset() = 0;
    // Stops the tool's child processes.
    virtual void shutdown() = 0;
};
