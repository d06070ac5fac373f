#pragma once

#include "console/Strip.h"

#include <QString>

// The short strip vocabulary the AI tools speak.
namespace ControlInfo {
// "ch1", "fx3", "bus2", "fxsend1", "dca4", "auxin5", "mtx6", or "aux", "lr", "mono".
QString key(const Strip& strip);
} // namespace ControlInfo
