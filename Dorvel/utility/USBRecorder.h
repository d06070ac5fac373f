#pragma once

#include "osc/OSC.h"

#include <QString>

#include <optional>

// Texts of the console's USB recorder values.
namespace USBRecorder {

// An elapsed or remaining time in seconds: "1:15", "1:02:05"; "–:––" for
// no value, a value without an integer view or a negative one.
QString time(const std::optional<OSC::Arg>& value);
// The last piece of a file path ("/REC/take01.wav" gives take01.wav);
// empty for no value, a non-text value or a path without a piece.
QString fileName(const std::optional<OSC::Arg>& value);

} // namespace USBRecorder
