#pragma once

#include <QString>

#include <optional>

// The start screen's card, held by the mixer model and driven by the start screen.
enum class StartupRoute { choices, connection, demo, idle };

namespace StartupRoutes {
QString rawValue(StartupRoute route);
std::optional<StartupRoute> fromRaw(const QString& raw);
} // namespace StartupRoutes
