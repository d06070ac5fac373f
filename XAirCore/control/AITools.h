#pragma once

#include "console/MixerFamily.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The mixer tools dorvel-mcp offers an AI command-line tool over MCP: names,
// Korean descriptions the AI reads, input schemas and annotations. The texts
// depend on the console family (FX slot count, main outputs, strip names,
// address guide). The catalogue only tells the rules; it checks nothing.
namespace AITools {

// The nine tool entries, in their fixed order, each with "name",
// "description", "inputSchema" and "annotations".
QJsonArray list(MixerFamily family);

// x32 only when the status payload holds "family" exactly "x32"; xair for
// everything else, also when there is no status (Dorvel not reachable).
MixerFamily family(const std::optional<QJsonObject>& status);

// The address guide for proposals; built once per family and shared.
QString paths(MixerFamily family);

// The line naming the strips the AI may use.
QString stripHint(MixerFamily family);

} // namespace AITools
