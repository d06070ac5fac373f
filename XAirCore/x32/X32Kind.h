#pragma once

#include "console/ParamKind.h"

#include <QString>

#include <optional>

namespace X32 {

// The value kind of an application address where an X32-family console
// differs from an X Air console or has parameters an X Air console lacks;
// none for every other address (MixerProfile::kind then asks the X Air
// rules). Takes the application address, never the wire form. Pure and
// thread-safe.
std::optional<ParamKind> kind(const QString& address);

} // namespace X32
