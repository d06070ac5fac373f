#pragma once

#include <QStringList>

// The X Air solo and monitor node, "/config/solo/…".
namespace SoloConfig {

// Its ten addresses: level, source, sourcetrim, chmode, busmode, dimpfl,
// dimatt, mute, mono, dim.
const QStringList& addresses();
// The monitor sources by the value of "/config/solo/source": Off, LR,
// LR (PFL), LR (AFL), AUX, USB 17/18, Bus 1…6, Bus 1/2, 3/4, 5/6.
const QStringList& sources();

} // namespace SoloConfig
