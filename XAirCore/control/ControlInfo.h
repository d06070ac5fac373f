#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"

#include <QString>

#include <optional>

// The short strip vocabulary the AI tools speak.
namespace ControlInfo {
// "ch1", "fx3", "bus2", "fxsend1", "dca4", "auxin5", "mtx6", or "aux", "lr", "mono".
QString key(const Strip& strip);
// The strip an AI-written name means on this model ("Ch 01", "FX Send 2",
// "Main LR", "M/C"), or none when the name means nothing or the model lacks it.
std::optional<Strip> strip(const QString& name, const MixerProfile& profile);
// The one-line list of names valid on this model: "ch1~16 · aux · fx1~4 · …".
QString stripNames(const MixerProfile& profile);
// The strip an application-style OSC address belongs to, whatever the model.
std::optional<Strip> stripOfAddress(const QString& address);
// The model's layout as one Korean paragraph for the AI.
QString structure(const MixerProfile& profile);
} // namespace ControlInfo
