#pragma once

#include <QStringList>

// The X Air solo and monitor node, "/config/solo/…".
namespace SoloConfig {

// Its ten addresses: level, source, sourcetrim, chmode, busmode, dimpfl,
// dimatt, mute, mono, dim.
const QStringList& addresses();

} // namespace SoloConfig
