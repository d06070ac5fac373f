#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Knob film strips: one picture per knob model ("knobs/<name>.png") holding
// every rotation step side by side, described in "knobs/knobs.json"
// ({"name": {"frames": n, "fw": width, "h": height}}). One bad entry leaves
// every strip unknown. Frames are cut once per strip. GUI thread only.
namespace KnobStrip {

struct Info {
    int64_t frames = 0;
    int64_t fw = 0;
    int64_t h = 0;
    friend bool operator==(const Info&, const Info&) = default;
};

const QHash<QString, Info>& infos();
// The frames in order; empty when the strip is unknown or its picture is
// missing. A frame lying wholly outside the picture is skipped.
std::vector<QImage> frames(const QString& name);
// Strips whose frames the knob view clips to a circle.
const QSet<QString>& opaque();
// Decodes a description; none on any error.
std::optional<QHash<QString, Info>> decode(const QByteArray& json);

} // namespace KnobStrip
