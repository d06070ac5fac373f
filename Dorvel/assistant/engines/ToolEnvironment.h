#pragma once

#include "assistant/AIProvider.h"

#include <QProcessEnvironment>
#include <QStringList>

// The environment each AI tool is started with. A tool gets Dorvel's own
// environment less the sign-in secrets of the other tools: a key the user
// set for one tool is no business of another, which may well copy its whole
// environment into files of its own (Codex keeps shell snapshots).
namespace ToolEnvironment {

// The variables a tool reads its own sign-in from.
QStringList secretsOf(AIProvider provider);
// `base` without the secrets of every tool but `provider`.
QProcessEnvironment forTool(AIProvider provider,
                            const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment());

} // namespace ToolEnvironment
