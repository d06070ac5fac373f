#pragma once

#include "model/ViewChoices.h"

#include <QString>

#include <array>
#include <optional>

// The stored texts of the channel page's form, compared exactly:
// "automatic", "summary", "detail"; anything else (a capitalised form
// included) names none. Workspaces and the user defaults carry these texts.
namespace ChannelPresentationText {

inline constexpr std::array<ChannelPresentation, 3> allCases {
    ChannelPresentation::automatic, ChannelPresentation::summary, ChannelPresentation::detail
};

std::optional<ChannelPresentation> parse(const QString& raw);

} // namespace ChannelPresentationText
