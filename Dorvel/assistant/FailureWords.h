#pragma once

#include <QString>

// What of a failing tool's output is worth a failure line: the words, not
// the noise around them.
namespace FailureWords {

// A crashed tool's error output without what a crash adds around the
// tool's own last words: register dumps and the machine code at the fault,
// the runtime's crash banners and report addresses, "(core dumped)" lines,
// and the tool's own timestamped log lines (which tell what it was doing,
// never why it died). The whole output still goes to the log.
QString withoutCrashNoise(const QString& errors);

// A service's answer given as its JSON body ({"error": {"message": …}},
// {"message": …}, {"detail": …}) said by its message; any words before the
// body stay. Text with no such body comes back as it was.
QString withServiceMessage(const QString& text);

} // namespace FailureWords
