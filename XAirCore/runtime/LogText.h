#pragma once

#include <QString>
#include <QStringView>

// Text from outside (a tool's error output, a reply, an environment
// variable) on its way to the log and the error output. A terminal reads
// control characters there as commands: an escape sequence recolours the
// terminal, sets its title, moves the cursor over earlier lines or hides
// what follows. Each such character is written as a visible escape
// instead; line breaks and tabs stay.
namespace LogText {

// `text` with every control character but line feed and tab, and every
// character that reorders the text around it (bidirectional overrides and
// isolates), written as "\xHH" or "\uHHHH".
QString visible(QStringView text);

// Routes every message of this process's log through `visible` before the
// handler that was there writes it. Once, at the start of main.
void install();

} // namespace LogText
