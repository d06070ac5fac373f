#include "console/ConsoleName.h"

#include "console/ChannelNamePolicy.h"
#include "console/Human.h"
#include "console/ShownText.h"
#include "console/ValueCheck.h"
#include "x32/X32Address.h"
#include "xair/XR18Prefs.h"

namespace ConsoleName {

namespace {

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

QString written(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    bool any = false;
    for (const uint c : points)
        any = any || unwritable(char32_t(c));
    if (!any)
        return text;
    QString out;
    out.reserve(text.size());
    for (const uint c : points) {
        if (breaksLine(char32_t(c)))
            out += QLatin1Char(' ');
        else if (!unwritable(char32_t(c)))
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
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
    if (utf8.size() > ValueCheck::maximumTextBytes)
        return false;
    if (!rule.plainAscii)
        return Human::leftGraphemes(name, rule.length).size() == name.size();
    if (utf8.size() > rule.length)
        return false;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7e)
            return false;
    }
    return true;
}

std::optional<QString> refusal(Kind kind, const QString& name, const MixerProfile& profile)
{
    if (stored(kind, name, profile))
        return std::nullopt;
    return reason(kind, profile);
}

std::optional<Kind> kindOf(const QString& address, const MixerProfile& profile)
{
    if (address == XR18Prefs::mixerName())
        return Kind::console;
    if (address.startsWith(QLatin1String("/-snap/")) && address.endsWith(QLatin1String("/name")))
        return Kind::scene;
    if (address.startsWith(QLatin1String("/-libs/")) && address.endsWith(QLatin1String("/name")))
        return Kind::library;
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
