/*
 * Converts art modes to and from their stored names and picks the mode in force, with the
 * one-argument effective() feeding the build's edition and the environment into the three-argument
 * rule.
 */
#include "rack/RackArt.h"

#include "account/AppEdition.h"

QString RackArt::raw(Mode mode)
{
    return mode == Mode::dorvel ? QStringLiteral("dorvel") : QStringLiteral("original");
}

std::optional<RackArt::Mode> RackArt::fromRaw(const QString& raw)
{
    if (raw == QLatin1String("original"))
        return Mode::original;
    if (raw == QLatin1String("dorvel"))
        return Mode::dorvel;
    return std::nullopt;
}

std::optional<RackArt::Mode> RackArt::forced()
{
    // Evaluated on the first call, so later changes to the environment have no effect; "Dorvel"
    // with a capital forces nothing.
    static const std::optional<Mode> mode = qEnvironmentVariableIsSet("DORVEL_RACKART")
        ? fromRaw(qEnvironmentVariable("DORVEL_RACKART"))
        : std::nullopt;
    return mode;
}

RackArt::Mode RackArt::effective(const QString& stored)
{
    return effective(stored, AppEdition::originalArt(), forced());
}

RackArt::Mode RackArt::effective(const QString& stored, bool originalArt, std::optional<Mode> forcedMode)
{
    if (!originalArt)
        return Mode::dorvel;
    if (forcedMode)
        return *forcedMode;
    return stored == QLatin1String("dorvel") ? Mode::dorvel : Mode::original;
}
