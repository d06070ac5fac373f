#pragma once

#include "assistant/AIEngine.h"
#include "assistant/AIProvider.h"

#include "control/ControlFile.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AIAssistant;

namespace AIEngines {
// The engine the assistant makes for a provider when it is given no factory:
// the provider's `tool`, kept to its work folders (`guarded`).
std::unique_ptr<AIEngine> make(AIProvider provider, AIAssistant& assistant);

// A provider's own engine, not yet guarded, and the folders its tool works
// in; no engine for a provider this build has none for.
struct Tool {
    std::unique_ptr<AIEngine> engine;
    QStringList folders;
};
Tool tool(AIProvider provider, AIAssistant& assistant);

// Why an engine's tool may not start now; none when it may.
using Refusal = std::function<std::optional<ControlInfo::Problem>()>;
// Why a tool did not start when its folders hold a file it would obey that
// Dorvel did not write (the message of `folderRule`'s refusal).
QString foreignFileRefusal();

// The folders' refusal (AIShared::folderRefusal) for these folders, and a
// refusal naming the first of `foreign` that exists: files the tool would
// obey (settings, hooks, instructions, MCP servers) that Dorvel never writes.
Refusal folderRule(QStringList folders, QStringList foreign = {});
// The rule for a provider's tool with the control folder `control`: its
// work folders (the AI work folder "ai", Codex's home "codex", Gemini's
// "ai/gemini"), and every file in them, or in the folders above them up to
// `control`, that the tool would read as settings, hooks, instructions or
// MCP servers and that Dorvel does not write.
Refusal toolRule(AIProvider provider, const QString& control);

// `engine`, asked before each step that starts its tool (refresh, sign-in,
// sign-out, a turn) whether it may: when refused, the step is not taken,
// whatever the tool runs is stopped, the account reads `refused` with the
// problem under `refusal`, and a turn fails with the problem's text. Asked
// again at the next such step, so a mended folder is used again; each time
// the folders are found fit, the assistant says so (`foldersTrusted`).
std::unique_ptr<AIEngine> guarded(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, Refusal refusal);
} // namespace AIEngines
