#pragma once

#include <QString>

// Texts of the channel page's bars.
namespace ChFmt {

// A level in decibels to the nearest tenth (halves away from zero), signed
// when above zero, never "-0.0": "+3.0 dB", "0.0 dB", "-12.3 dB".
QString db(double value);

} // namespace ChFmt
