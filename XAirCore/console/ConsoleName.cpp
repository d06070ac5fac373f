/*
 * Decides what a console name may hold and words the refusal when it does not fit. A given text
 * first goes through cleaned() or asWritten(); stored() then judges the result by the row holds()
 * gives for its kind and console family, and refusal() turns a failure into the message. kindOf()
 * finds the row from an address. taken() and spelled() report on the raw text instead, so they
 * must be given it before cleaning; they share unwritable() with cleaned() and so agree on what is
 * removed.
 */
#include "console/ConsoleName.h"

#include "console/ChannelNamePolicy.h"
#include "console/Human.h"
#include "console/ShownText.h"
#include "console/ValueCheck.h"
#include "x32/X32Address.h"
#include "xair/XR18Prefs.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace ConsoleName {

namespace {

// Callers look here once unwritable() has found something, so a character listed here must be
// unwritable as well.
bool breaksLine(char32_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028
        || c == 0x2029;
}

} // namespace

bool unwritable(char32_t c)
{
    return ShownText::controlCharacter(c) || ShownText::lineSeparator(c) || ShownText::directionControl(c);
}

QString cleaned(const QString& text)
{
    // Works on code points, so a character outside the 16-bit range is tested whole and not as two
    // surrogates.
    const QList<uint> points = text.toUcs4();
    bool any = false;
    for (const uint c : points)
        any = any || unwritable(char32_t(c));
    if (!any)
        return text;
    QString out;
    out.reserve(text.size());
    for (const uint c : points) {
        // Tested before unwritable(), which covers these too and would drop them, joining two
        // words: "A\nB" must become "A B". A CR LF pair gives two spaces.
        if (breaksLine(char32_t(c)))
            out += QLatin1Char(' ');
        else if (!unwritable(char32_t(c)))
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    return out;
}

QString asWritten(const QString& given)
{
    // Cleaning comes first because it can create spaces at the ends: "Kick\n" becomes "Kick " and
    // then "Kick".
    return Human::trimSpaces(cleaned(given));
}

QString characterName(char32_t c)
{
    // Indexed by the code itself: 0x1B is entry 27, "ESC". The order and the 32 entries must stay.
    static const char* const ascii[] = { "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                         "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                         "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US" };
    if (c < 0x20)
        return QLatin1String(ascii[c]);
    if (c == 0x7F)
        return QStringLiteral("DEL");
    // Padded to four hex digits: 0x85 gives "U+0085".
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

Taken taken(const QString& text)
{
    Taken out;
    for (const uint point : text.toUcs4()) {
        const auto c = char32_t(point);
        if (!unwritable(c))
            continue;
        // Breaks and tabs set the flag and are not listed by name, as cleaned() replaces them and
        // does not remove them.
        if (breaksLine(c)) {
            out.breaks = true;
            continue;
        }
        QStringList& kind = ShownText::directionControl(c) ? out.direction : out.controls;
        const QString name = characterName(c);
        if (!kind.contains(name))
            kind << name;
    }
    return out;
}

QString spelled(const QString& text)
{
    QString out;
    for (const uint point : text.toUcs4()) {
        if (unwritable(char32_t(point)))
            out += QChar(0x27E8) + characterName(char32_t(point)) + QChar(0x27E9);
        else
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&point), 1);
    }
    return out;
}

Holds holds(Kind kind, const MixerProfile& profile)
{
    const bool x32 = profile.isX32();
    switch (kind) {
    case Kind::strip:
        return { x32, stripLength };
    case Kind::scene:
    case Kind::library:
        return { x32, sceneLength };
    case Kind::console:
        break;
    }
    return { false, consoleNameLength };
}

QString reason(Kind kind, const MixerProfile& profile)
{
    const Holds rule = holds(kind, profile);
    const QStringList length { QString::number(rule.length) };
    // One wording serves strips, scenes and library entries here; the number filled in, 12 or 31,
    // is what differs.
    if (rule.plainAscii)
        return Human::fill(QStringLiteral("X32·M32 본체 이름은 영문·숫자·기호로 최대 {0}자까지 입력해 주세요. "
                                          "한글·이모지는 본체로 보내지 않습니다."),
                           length);
    switch (kind) {
    case Kind::strip:
        return Human::fill(QStringLiteral("채널 이름은 최대 {0}자로 입력해 주세요."), length);
    case Kind::scene:
        return Human::fill(QStringLiteral("씬 이름은 최대 {0}자로 입력해 주세요."), length);
    case Kind::library:
        return Human::fill(QStringLiteral("라이브러리 이름은 최대 {0}자로 입력해 주세요."), length);
    case Kind::console:
        break;
    }
    return Human::fill(QStringLiteral("믹서 이름은 최대 {0}자로 입력해 주세요."), length);
}

bool stored(Kind kind, const QString& name, const MixerProfile& profile)
{
    const Holds rule = holds(kind, profile);
    const QByteArray utf8 = name.toUtf8();
    // The byte limit holds for every kind, before the limit in characters.
    if (utf8.size() > ValueCheck::maximumTextBytes)
        return false;
    // Cutting to the allowed length changes nothing when the name fits; a 13-character strip name
    // comes back shorter and fails.
    if (!rule.plainAscii)
        return Human::leftGraphemes(name, rule.length).size() == name.size();
    if (utf8.size() > rule.length)
        return false;
    // Every byte of a non-ASCII character in UTF-8 is 0x80 or above, so a byte test is enough to
    // catch Hangul or emoji. An empty name passes.
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7e)
            return false;
    }
    return true;
}

namespace {

bool plainAsciiByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b <= 0x7e;
}

// The characters of `name` a plain-ASCII console does not take, each once,
// as the user sees them (an accented letter whole, not its mark alone).
QStringList outsideAscii(const QString& name)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype from = 0;
    // toNextBoundary() gives -1 past the end, which stops the loop, also for an empty name.
    for (qsizetype to = finder.toNextBoundary(); to > 0; from = to, to = finder.toNextBoundary()) {
        const QString piece = name.mid(from, to - from);
        const QByteArray bytes = piece.toUtf8();
        if (!std::all_of(bytes.begin(), bytes.end(), plainAsciiByte) && !out.contains(piece))
            out.append(piece);
    }
    return out;
}

} // namespace

std::optional<QString> refusal(Kind kind, const QString& name, const MixerProfile& profile)
{
    if (stored(kind, name, profile))
        return std::nullopt;
    const Holds rule = holds(kind, profile);
    // The cause the user can act on: which characters the console does not
    // take, or how long the name may be and how long it is.
    if (rule.plainAscii) {
        const QStringList foreign = outsideAscii(name);
        if (!foreign.isEmpty()) {
            constexpr qsizetype listed = 6;
            QString shown = QStringList(foreign.mid(0, listed)).join(QLatin1Char(' '));
            // Seven foreign characters show as the first six and an ellipsis.
            if (foreign.size() > listed)
                shown += QStringLiteral(" …");
            return Human::fill(QStringLiteral("X32·M32 본체 이름에는 영문·숫자·기호만 들어갑니다: '{0}' 은(는) 보낼 수 없음"),
                               { shown });
        }
    }
    // A plain-ASCII name that gets here has no foreign characters left, so its bytes are its
    // characters. Other names are counted as the user sees them.
    const qsizetype length = rule.plainAscii ? name.toUtf8().size() : Human::graphemeCount(name);
    // Few characters that take many bytes (long emoji sequences) overflow
    // the console's text instead.
    if (length <= rule.length)
        return Human::fill(QStringLiteral("이름이 너무 김: 최대 {0}바이트, 지금 {1}바이트"),
                           { QString::number(ValueCheck::maximumTextBytes), QString::number(name.toUtf8().size()) });
    // A strip name of 15 letters gives 12 and 15: the limit, then the present length.
    const QStringList counts { QString::number(rule.length), QString::number(length) };
    if (rule.plainAscii)
        return Human::fill(QStringLiteral("X32·M32 본체 이름은 최대 {0}자: 지금 {1}자"), counts);
    switch (kind) {
    case Kind::strip:
        return Human::fill(QStringLiteral("채널 이름은 최대 {0}자: 지금 {1}자"), counts);
    case Kind::scene:
        return Human::fill(QStringLiteral("씬 이름은 최대 {0}자: 지금 {1}자"), counts);
    case Kind::library:
        return Human::fill(QStringLiteral("라이브러리 이름은 최대 {0}자: 지금 {1}자"), counts);
    case Kind::console:
        break;
    }
    return Human::fill(QStringLiteral("믹서 이름은 최대 {0}자: 지금 {1}자"), counts);
}

std::optional<Kind> kindOf(const QString& address, const MixerProfile& profile)
{
    if (address == XR18Prefs::mixerName())
        return Kind::console;
    // Both tests may share a slash, so "/-snap/name" matches as well as "/-snap/NN/name"; what
    // stands between is not checked.
    if (address.startsWith(QLatin1String("/-snap/")) && address.endsWith(QLatin1String("/name")))
        return Kind::scene;
    if (address.startsWith(QLatin1String("/-libs/")) && address.endsWith(QLatin1String("/name")))
        return Kind::library;
    // isStripName() compares application addresses, so an X32 address is translated first. A strip
    // the model lacks has no kind.
    if (address.endsWith(QLatin1String("/config/name"))
        && ChannelNamePolicy::isStripName(profile.isX32() ? X32::app(address) : address, profile))
        return Kind::strip;
    return std::nullopt;
}

bool isName(const QString& address, const MixerProfile& profile)
{
    return kindOf(address, profile).has_value();
}

} // namespace ConsoleName
