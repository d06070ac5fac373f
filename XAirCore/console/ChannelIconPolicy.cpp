/*
 * Refuses an icon write to an X32-family strip unless it carries an integer within `ids`; error()
 * lets addresses that handles() does not claim pass.
 */
#include "console/ChannelIconPolicy.h"

#include "console/ChannelNamePolicy.h"
#include "x32/X32Address.h"

namespace ChannelIconPolicy {

QString message()
{
    return QStringLiteral("본체 아이콘은 1~74번 중에서 선택해 주세요.");
}

bool handles(const QString& address, const MixerProfile& profile)
{
    if (!profile.isX32() || !address.endsWith(u"/config/icon"))
        return false;
    QString name = X32::app(address);
    name.chop(5); // "/icon"
    // "/ch/01/config/icon" becomes "/ch/01/config/name", so the strip name lookup answers for
    // icons too.
    name.append(u"/name");
    return ChannelNamePolicy::isStripName(name, profile);
}

std::optional<QString> error(const QString& address, const OSC::Arg& arg, const MixerProfile& profile)
{
    if (!handles(address, profile))
        return std::nullopt;
    if (arg.isInt() && ids.contains(arg.intValue()))
        return std::nullopt;
    return message();
}

} // namespace ChannelIconPolicy
