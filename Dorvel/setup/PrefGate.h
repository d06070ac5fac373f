#pragma once

#include <QString>

class MixerModel;

// When a preference control takes input: its value received, the console
// connected and no scene loading. An observed read.
namespace PrefGate {

bool open(MixerModel* model, const QString& address);

} // namespace PrefGate
