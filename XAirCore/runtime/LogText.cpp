/*
 * Rewrites control and reordering characters as visible escapes and hooks this into Qt's message
 * handling. Installing puts the local handler in front of the previous one, which then receives
 * the rewritten message.
 */
#include "runtime/LogText.h"

#include "console/ShownText.h"

#include <QtGlobal>

namespace LogText {

namespace {

QtMessageHandler before = nullptr;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (before)
        before(type, context, visible(message));
}

bool reorders(char16_t c)
{
    return ShownText::directionControl(c);
}

} // namespace

QString visible(QStringView text)
{
    const auto plain = [](char16_t c) {
        return (!ShownText::controlCharacter(c) && !reorders(c)) || c == u'\n' || c == u'\t';
    };
    // Text with nothing to escape returns after this one scan; otherwise the plain start is copied
    // as a block.
    qsizetype first = 0;
    while (first < text.size() && plain(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text.toString();
    QString out;
    out.reserve(text.size() + 16);
    out += text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // ESC (0x1B) comes out as \x1B; padding keeps line-independent widths of two and four
        // digits.
        if (plain(c))
            out += QChar(c);
        else if (c <= 0xFF)
            out += QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    return out;
}

void install()
{
    const QtMessageHandler previous = qInstallMessageHandler(handle);
    // On a repeated call the previous handler is this one; storing it would make it call itself
    // endlessly.
    if (previous != handle)
        before = previous;
}

} // namespace LogText
