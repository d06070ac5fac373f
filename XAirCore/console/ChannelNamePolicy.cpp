#include "console/ChannelNamePolicy.h"

#include "x32/X32Address.h"

namespace ChannelNamePolicy {

QString x32Guidance()
{
    return QStringLiteral("X32·M32 본체 이름은 영문·숫자·기호로 최대 12자까지 입력해 주세요. "
                          "한글·이모지는 본체로 보내지 않습니다.");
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

std::optional<QString> error(const QString& address, const OSC::Arg& arg, const MixerProfile& profile)
{
    if (!profile.isX32() || !address.endsWith(u"/config/name"))
        return std::nullopt;
    if (!isStripName(X32::app(address), profile))
        return std::nullopt;
    if (!arg.isString())
        return x32Guidance();
    const QByteArray utf8 = arg.text().toUtf8();
    if (utf8.size() > x32MaximumBytes)
        return x32Guidance();
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7e)
            return x32Guidance();
    }
    return std::nullopt;
}

} // namespace ChannelNamePolicy
