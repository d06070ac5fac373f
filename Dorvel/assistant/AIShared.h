#pragma once

#include "assistant/FailureText.h"
#include "console/MixerFamily.h"
#include "control/ControlFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Helpers every AI engine shares: the AI work folder, the AI manual cut to
// the console family, the search path and tool lookup for child processes,
// the location of dorvel-mcp, the screenshot-run flag and the activity labels
// of the MCP tools. GUI thread, except where a line says otherwise.
namespace AIShared {

// "ai" in the control folder (`ControlInfo::dir`), created owner-only (with
// its parents) on every call; a failure shows later, when a file in it cannot be
// written. The engines' homes lie in the control folder too.
QString workDir();

// Why no AI tool may work in these folders (the AI work folder, an engine's
// home, each inside the control folder): the control file's rule, applied
// to the control folder and to every folder from it down to each of them
// that exists. A folder that belongs to someone else, that others may write
// or that is a link is refused; one of the user's own that others may write
// is first closed to them, as the program's own, unless it lies in a folder
// the user named (`ControlInfo::userNamed`): that is refused and left as it
// is. None when all may be used.
std::optional<ControlInfo::Problem> folderRefusal(const QStringList& folders);
// A refusal as the screen shows it: "<message>: <path> (<reason>)", in the
// screen's language; the failure text redraws it in the language of the
// moment.
FailureText problemFailure(const ControlInfo::Problem& problem);
QString problemText(const ControlInfo::Problem& problem);

// The AI's instructions for a console family: the "ai-manual" resource (or
// the built-in brief when it is missing or not UTF-8) cut to the family,
// with a request for English replies when the interface is in English.
QString manualText(MixerFamily family);
// Writes manualText to "<work folder>/ai-manual-x32.md" or "…-xair.md";
// the file's path, none when writing fails.
std::optional<QString> manualFile(MixerFamily family);
// The family cut: lines inside a "<!-- 묶음: name -->" … "<!-- 묶음 끝 -->"
// section stay only for their family ("x32" or "xair"); lines outside
// every section stay for both; marker lines go.
QString manual(const QString& text, MixerFamily family);
// The built-in brief used when the resource is missing.
QString fallbackManual();

// The PATH for a child process: Dorvel's own PATH, the login shell's PATH,
// the usual tool folders and `folder`, each entry once, empty ones dropped.
QString childPATH(const QString& folder);
// The same from given parts (the login PATH absent when the shell failed).
QString childPATH(const QString& folder, const QString& ownPATH, const std::optional<QString>& loginPATH,
                  const QString& home);
// The login shell's PATH, asked once per process; none when the shell fails.
std::optional<QString> loginPATH();
// Runs `command` in the login shell, `args` as $1, $2 … (never part of the
// command text); its standard output, none when the shell cannot be started
// or does not end within 5 s. Blocks.
std::optional<QByteArray> loginShellOutput(const QString& command, const QStringList& args = {});

// The first candidate that is an executable file, else what the login shell
// finds under `name` when that is an executable file. The name reaches the
// shell as an argument, never as part of its command text. Blocks until
// the shell ends.
std::optional<QString> findExecutable(const QString& name, const QStringList& candidates);
// How long an AI tool has to answer when it starts or is asked for its
// account (a server's first reply, a status command): past it the tool is
// ended with everything it started, and the panel says it did not start.
inline constexpr std::chrono::seconds toolAnswerLimit { 30 };

// Why an AI tool's executable may not be run: someone other than the user
// and root may change the file, a folder that holds it or a folder on the
// way to it, judged as the spelled path leads there, each link followed to
// the real file's folders. None when it may be run.
// What mends a tool's place that is not the user's to change.
QString toolElsewhere();
std::optional<ControlInfo::Problem> toolRefusal(const QString& path);
// The messages of `toolRefusal`: the file itself, and a folder on its way.
QString toolFileRefusal();
QString toolFolderRefusal();

// "dorvel-mcp" beside Dorvel's own executable, when it is an executable file.
std::optional<QString> mcpPath();
// The same lookup in the folder that holds the program.
std::optional<QString> mcpPathIn(const QString& programFolder);

// True when DORVEL_SNAPSHOT is present (any value, also empty).
bool snapshot();
// The translated activity label of each MCP tool, by tool name.
QHash<QString, QString> toolLabel();

// Text that came from the console (channel names, scene names), written
// into a prompt as one quoted, escaped string: it reads as data and cannot
// break out onto lines of its own.
QString quoted(const QString& text);

} // namespace AIShared
