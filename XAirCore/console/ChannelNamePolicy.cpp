/*
 * Judges strip name writes on X32-family consoles, taking the rule and its wording from
 * ConsoleName.
 */
#include "console/ChannelNamePolicy.h"

#include "x32/X32Address.h"

namespace ChannelNamePolicy {

QString x32Guidance()
{
    return ConsoleName::reason(ConsoleName::Kind::strip, MixerProfile::x32());
}

bool isStripName(const QString& appAddress, const MixerProfile& profile)
{
    if (!appAddress.endsWith(u"/config/name"))
        return false;
    // The whole address must match, so a strip the model lacks is not found.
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
    // The lookup takes application addresses, hence X32::app(); an unknown strip is not refused
    // here.
    if (!isStripName(X32::app(address), profile))
        return std::nullopt;
    if (!arg.isString())
        return x32Guidance();
    return ConsoleName::refusal(ConsoleName::Kind::strip, arg.text(), profile);
}

} // namespace ChannelNamePolicy
