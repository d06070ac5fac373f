#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The tabs of the Utility sheet, in the order of its tab control.
enum class UtilityTab : uint8_t { monitor, recorder, diagnostics };

namespace UtilityTabs {

const std::array<UtilityTab, 3>& allCases();
// "monitor", "recorder", "diagnostics".
QString rawValue(UtilityTab tab);
// Exact, case-sensitive; any other text is no tab.
std::optional<UtilityTab> fromRaw(const QString& raw);
// The translated tab title.
QString title(UtilityTab tab);

} // namespace UtilityTabs
