#pragma once

#include "assistant/AIEngine.h"
#include "assistant/AIProvider.h"

#include "control/ControlFile.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AIAssistant;

namespace AIEngines {
// The engine the assistant makes for a provider when it is given no factory:
// the provider's `tool`, kept to its work folders (`guarded`).
std::unique_ptr<AIEngine> make(AIProvider provider, AIAssistant& assistant);

// A provider's own engine, not yet guarded; none for a provider this build
// has none for.
std::unique_ptr<AIEngine> tool(AIProvider provider, AIAssistant& assistant);

// The folders a provider's tool works in, with the control folder
// `control`: every tool the AI work folder "ai"; Codex its home "codex"
// beside it (`codexHome`), Gemini its own "ai/gemini" (`geminiBase`) in
// place of it.
QStringList folders(AIProvider provider, const QString& control);
QString codexHome(const QString& control);
QString geminiBase(const QString& control);

// Why an engine's tool may not start now; none when it may.
using Refusal = std::function<std::optional<ControlInfo::Problem>()>;
// Why a tool did not start when its folders hold a file it would obey that
// Dorvel did not write (the message of `folderRule`'s refusal).
QString foreignFileRefusal();

// Where a file may lie that the tool would obey (settings, hooks,
// instructions, MCP servers) and that Dorvel never writes: `path` itself; or,
// with `toolsOwn`, every entry of the folder `path` but those named there,
// which the pinned versions of the tool write in the course of their own
// work (they are refused only when another user owns them or they are
// links). What the tool itself wrote there while it ran is its own too: the
// rule notes it when the tool's runs end (see `Rule`).
struct Foreign {
    QString path;
    QStringList toolsOwn = {};
};

// A tool's folder rule: why the tool may not start now, and how to note
// what its folders hold as the tool's own once its runs have ended. An
// entry noted so is the tool's while it stays the same file (not replaced,
// not a link, the user's).
struct Rule {
    Refusal refusal;
    // Empty: nothing is noted.
    std::function<void()> noteToolsOwn = {};
    // The tool's name in ToolRuns, whose runs' end calls `noteToolsOwn`.
    QString tool = {};

    std::optional<ControlInfo::Problem> operator()() const { return refusal ? refusal() : std::nullopt; }
};

// The folders' refusal (AIShared::folderRefusal) for these folders; a
// refusal naming the first file of `foreign` that exists and is not the
// tool's own; and one naming the first file called one of `upward` in a
// folder above `above` that a user other than the user and root may write
// (instructions the tool looks for upwards from its work folder). With
// `record`, the file where the tool's own entries are noted.
Rule folderRule(QStringList folders, std::vector<Foreign> foreign = {}, QStringList upward = {}, QString above = {},
                QString record = {});
// The rule for a provider's tool with the control folder `control`: its
// `folders`, and every file in them, or in the folders above them up to
// `control`, that the tool would read as settings, hooks, instructions or
// MCP servers and that neither Dorvel nor the tool writes; above `control`,
// its instruction files in folders others may write.
// What the tool wrote is noted in "tool-entries.json" in `control`.
Rule toolRule(AIProvider provider, const QString& control);

// `engine`, asked before each step that starts its tool (refresh, sign-in,
// sign-out, a turn) whether it may: when refused, the step is not taken,
// whatever the tool runs is stopped, the account reads `refused` with the
// problem under `refusal`, and a turn fails with the problem's text. Asked
// again at the next such step, so a mended folder is used again; each time
// the folders are found fit, the assistant is told (`noteFoldersTrusted`).
// While the tool runs, what appears in its folders is taken as its own
// before each check, and noted again when its runs end.
std::unique_ptr<AIEngine> guarded(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, Rule rule);
std::unique_ptr<AIEngine> guarded(std::unique_ptr<AIEngine> engine, AIAssistant& assistant, Refusal refusal);
} // namespace AIEngines
