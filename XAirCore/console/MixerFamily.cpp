/*
 * Turns the console family into its raw text and back; reading a written text gives the same
 * family again.
 */
#include "console/MixerFamily.h"

QString mixerFamilyRawValue(MixerFamily family)
{
    return family == MixerFamily::x32 ? QStringLiteral("x32") : QStringLiteral("xair");
}

std::optional<MixerFamily> mixerFamilyFromRaw(const QString& raw)
{
    if (raw == QLatin1String("xair"))
        return MixerFamily::xair;
    if (raw == QLatin1String("x32"))
        return MixerFamily::x32;
    return std::nullopt;
}
