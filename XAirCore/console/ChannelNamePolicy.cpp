#include "console/ChannelNamePolicy.h"

#include "x32/X32Address.h"

namespace ChannelNamePolicy {

QString x32Guidance()
{
    return QStringLiteral("X32·M32 본체 이름은 영문·숫자·기호로 최대 12자까지 입력해 주세요. "
                          "한글·이모지는 본체로 보내지 않습니다.");
}

QString consoleGuidance()
{
    return QStringLiteral("믹서 본체 이름은 영문·숫자·기호로 최대 12자까지 입력해 주세요. "
                          "한글·이모지·제어 문자는 본체로 보내지 않습니다.");
}

bool isStripName(const QString& appAddress, const MixerProfile& profile)
{
    if (!appAddress.endsWith(u"/config/name"))
        return false;
    for (const Strip& strip : profile.allStrips()) {
        if (strip.name() == appAddress)
            return true;
    }
    return false;
}

namespace {

bool plainShortName(const OSC::Arg& arg)
{
    if (!arg.isString())
        return false;
    const QByteArray utf8 = arg.text().toUtf8();
    if (utf8.size() > x32MaximumBytes)
        return false;
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7e)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> error(const QString& address, const OSC::Arg& arg, const MixerProfile& profile)
{
    if (!profile.isX32() || !address.endsWith(u"/config/name"))
        return std::nullopt;
    if (!isStripName(X32::app(address), profile))
        return std::nullopt;
    if (!plainShortName(arg))
        return x32Guidance();
    return std::nullopt;
}

std::optional<QString> proposalError(const QString& address, const OSC::Arg& arg, const MixerProfile& profile)
{
    if (profile.isX32())
        return error(address, arg, profile);
    if (!address.endsWith(u"/config/name") || !isStripName(address, profile))
        return std::nullopt;
    if (!plainShortName(arg))
        return consoleGuidance();
    return std::nullopt;
}

} // namespace ChannelNamePolicy
