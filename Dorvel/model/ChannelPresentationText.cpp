/*
 * Finds the form whose channelPresentationRaw text equals the input, without a second text table.
 */
#include "model/ChannelPresentationText.h"

std::optional<ChannelPresentation> ChannelPresentationText::parse(const QString& raw)
{
    for (const ChannelPresentation p : allCases) {
        if (channelPresentationRaw(p) == raw)
            return p;
    }
    return std::nullopt;
}
