/*
 * Feeds strings with control characters to LogText::visible and compares the escaped form, then
 * sends one message through Qt's log to see that LogText::install puts the same escaping in front
 * of the handler already there.
 */
#include "runtime/LogText.h"

#include <gtest/gtest.h>

namespace {

// What a terminal would obey is written visibly; text, line breaks and tabs
// stay as they are.
TEST(LogText, ControlCharactersBecomeVisible)
{
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    const Case cases[] = {
        { "plain Korean and English", QStringLiteral("보컬 fader at -10 dB\n\tnext"), QStringLiteral("보컬 fader at -10 dB\n\tnext") },
        { "a colour code", QStringLiteral("\x1b[31mERROR\x1b[0m"), QStringLiteral("\\x1B[31mERROR\\x1B[0m") },
        { "a window title", QStringLiteral("\x1b]0;owned\x07rest"), QStringLiteral("\\x1B]0;owned\\x07rest") },
        { "a carriage return over the line", QStringLiteral("ok\rfake"), QStringLiteral("ok\\x0Dfake") },
        { "DEL and a C1 control", QString(QChar(0x7F)) + QChar(0x9B) + QStringLiteral("2J"), QStringLiteral("\\x7F\\x9B2J") },
        { "a right-to-left override", QStringLiteral("txt") + QChar(0x202E) + QStringLiteral("gpj.exe"),
          QStringLiteral("txt\\u202Egpj.exe") },
        { "a NUL", QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("\\x00x") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogText::visible(c.in).toStdString(), c.out.toStdString());
    }
}

// Installed, every message of the log reaches the handler before it
// visibly.
TEST(LogText, TheLogWritesMessagesVisibly)
{
    // Static because the handler is a plain function pointer, and a lambda that captures cannot
    // become one.
    static QString seen;
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        seen = message;
    });
    // The recording handler has to be in place first, since install() passes messages on to the
    // handler it finds.
    LogText::install();
    qWarning("%s", "tool said \x1b]2;title\x07 and left");
    qInstallMessageHandler(before);
    EXPECT_EQ(seen.toStdString(), "tool said \\x1B]2;title\\x07 and left");
}

} // namespace
