#pragma once

#include "console/MixerProfile.h"

#include <QHashFunctions>
#include <QImage>
#include <QString>

#include <array>
#include <optional>

// The device pictures the program shows: the X-Touch surface, an X Air
// console, an X32-family desk, the X32 rack unit, the core unit, and a
// console not identified yet. Each is "devices/<raw>.png" under the
// resource root; a loaded picture is kept for the run, a missing one is
// looked for again next time. GUI thread only.
namespace DeviceArtwork {

enum class Kind { xtouch, xr18, x32, rack, core, mixer };

inline constexpr std::array<Kind, 6> all { Kind::xtouch, Kind::xr18, Kind::x32, Kind::rack, Kind::core, Kind::mixer };

QString raw(Kind kind);
// Exactly one of the raw values (case-sensitive); none otherwise.
std::optional<Kind> fromRaw(const QString& raw);

// `mixer` until the console is identified, then by the profile's model
// (exact) and family. Never `xtouch`.
Kind kind(const MixerProfile& profile, bool known);

// The resource root (":/dorvel" unless a test points it elsewhere; an empty
// text puts it back). Changing it forgets the loaded pictures.
QString root();
void setRoot(const QString& root);

// The picture file of a kind, none when the root has none.
std::optional<QString> resource(Kind kind);
// The picture, null when it is missing or unreadable.
QImage image(Kind kind);

} // namespace DeviceArtwork

inline size_t qHash(DeviceArtwork::Kind kind, size_t seed = 0) noexcept
{
    return qHash(int(kind), seed);
}
