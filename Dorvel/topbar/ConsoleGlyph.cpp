/*
 * Turns a mixer profile into a short caption; X32RACK and X32CORE are shortened, while other model
 * names pass through unchanged.
 */
#include "topbar/ConsoleGlyph.h"

namespace ConsoleGlyph {

QString title(const MixerProfile& profile, bool known)
{
    if (!known)
        return QStringLiteral("MIX");
    if (profile.model == QLatin1String("X32RACK"))
        return QStringLiteral("X32 R");
    if (profile.model == QLatin1String("X32CORE"))
        return QStringLiteral("CORE");
    return profile.model;
}

} // namespace ConsoleGlyph
