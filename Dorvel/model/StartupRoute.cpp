/*
 * Turns the start screen's routes into fixed texts and back; fromRaw compares against rawValue's
 * own output, so the two directions cannot disagree.
 */
#include "model/StartupRoute.h"

QString StartupRoutes::rawValue(StartupRoute route)
{
    switch (route) {
    case StartupRoute::choices:
        return QStringLiteral("choices");
    case StartupRoute::connection:
        return QStringLiteral("connection");
    case StartupRoute::demo:
        return QStringLiteral("demo");
    case StartupRoute::idle:
        return QStringLiteral("idle");
    }
    // Reached only by a value outside the four enumerators, which then reads as choices.
    return QStringLiteral("choices");
}

std::optional<StartupRoute> StartupRoutes::fromRaw(const QString& raw)
{
    for (StartupRoute r : { StartupRoute::choices, StartupRoute::connection, StartupRoute::demo, StartupRoute::idle }) {
        if (rawValue(r) == raw)
            return r;
    }
    return std::nullopt;
}
