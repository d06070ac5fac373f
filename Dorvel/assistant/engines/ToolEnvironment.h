#pragma once

#include "assistant/AIProvider.h"

#include <QProcessEnvironment>
#include <QStringList>

// The environment each AI tool is started with. A tool gets Dorvel's own
// environment less the sign-in secrets that only other tools read: a key
// the user set for one tool is no business of another, which may well copy
// its whole environment into files of its own (Codex keeps shell
// snapshots). A variable two tools sign in with stays with both.
namespace ToolEnvironment {

// The variables a tool reads its own sign-in from, by every method it has
// (a key, a token, Vertex AI or Bedrock).
QStringList secretsOf(AIProvider provider);
// `base` without the secrets `provider` does not read.
QProcessEnvironment forTool(AIProvider provider,
                            const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment());

} // namespace ToolEnvironment
