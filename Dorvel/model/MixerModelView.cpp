// Strip naming and the console's RTA source as the views see them.
#include "model/MixerModel.h"

#include "model/ChannelAliases.h"

QString MixerModel::displayName(const Strip& strip)
{
    return displayName(strip, box(strip.base() + QStringLiteral("/config/name")));
}

// On an X32, a non-empty alias wins before the console's own name is looked at; other profiles
// skip the aliases.
QString MixerModel::displayName(const Strip& strip, const ParamBox& consoleName)
{
    if (profile().isX32() && !channelAliases().isEmpty()) {
        const QString alias = channelAliases().value(ChannelAliases::code(strip));
        if (!alias.isEmpty())
            return alias;
    }
    const ParamBox::Value& v = consoleName.v();
    // A missing or non-text value gives an empty string, which stripTitle() takes as its cue to
    // show the profile's label.
    return v && v->isString() ? v->text() : QString();
}

QString MixerModel::stripTitle(const Strip& strip)
{
    const QString name = displayName(strip);
    return name.isEmpty() ? profile().label(strip) : name;
}

std::optional<QString> MixerModel::rtaSourceName()
{
    const ParamBox::Value& v = box(profile().rtaSourceAddress()).v();
    if (!v)
        return std::nullopt;
    // A value that does not read as an integer counts as source 0; writeRTASource() treats it the
    // same way.
    const int64_t index = v->asInt().value_or(0);
    const QStringList sources = profile().rtaSources();
    if (index < 0 || index >= sources.size())
        return std::nullopt;
    return sources[qsizetype(index)];
}

void MixerModel::writeRTASource(const Strip& strip, bool post)
{
    const MixerProfile& prof = profile();
    const QString address = prof.rtaSourceAddress();
    std::optional<int> index = prof.rtaSource(strip);
    if (!index)
        return;
    // On an X32 the post-fader sources sit 98 places further on, so index 3 is written as 101.
    if (prof.isX32() && post)
        *index += 98;
    // Nothing is written until the console's current source is known.
    const ParamBox::Value& v = box(address).peek();
    if (!v)
        return;
    const std::optional<int64_t> current = v->asInt();
    if ((current && *current == *index) || (!current && *index == 0))
        return;
    programmaticWrite(address, OSC::Arg::i(*index));
}
