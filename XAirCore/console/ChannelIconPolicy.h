#pragma once

#include "console/MixerProfile.h"
#include "osc/OSC.h"

#include <QString>

#include <cstdint>
#include <optional>

// X32-family strip icons are the numbers 1 to 74. Checked before an icon is
// written or accepted; on X Air consoles nothing is checked.
namespace ChannelIconPolicy {

struct IdRange {
    int lo;
    int hi;
    constexpr bool contains(int64_t n) const { return n >= lo && n <= hi; }
};
constexpr IdRange ids { 1, 74 };

QString message();

// Whether the address is the icon address of a strip this model has.
bool handles(const QString& address, const MixerProfile& profile);
// The icon message when the write must be refused; none when it may go ahead.
std::optional<QString> error(const QString& address, const OSC::Arg& arg, const MixerProfile& profile);

} // namespace ChannelIconPolicy
