#pragma once

#include "console/Strip.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

// The X32 dialect at the edge of the program. Inside, every address is written
// the X Air way; an X32-family console names buses, FX returns, the main bus,
// headamps, scene names and a few leaf fields differently. `wire` rewrites an
// application address for the console, `app` rewrites a console address back.
// Both run on every datagram of a full sync, so they only test prefixes and
// suffixes, parse at most one number per rule and return the input untouched
// (no copy) when nothing applies.
namespace X32 {

// Application address → X32 wire address. Never refuses: unknown addresses
// pass unchanged.
QString wire(const QString& address);
// X32 wire address → application address.
QString app(const QString& address);

// The decimal number that directly follows `prefix` (which the caller has
// already matched) and the rest of the address after it. None when there are
// no digits, the number overflows 64 bits, or the rest neither is empty nor
// begins with "/". No range check.
struct NumberAfterPrefix {
    int64_t number = 0;
    QStringView rest;
};
std::optional<NumberAfterPrefix> number(QStringView address, QStringView prefix);

// Matrix-send addresses (application form) of a bus, main LR or mono strip and
// matrix 1...6; pan and tap exist only for odd matrices. The tap address goes
// out ending in "/type".
std::optional<QString> mtxSend(const Strip& strip, int64_t matrix);
std::optional<QString> mtxSendOn(const Strip& strip, int64_t matrix);
std::optional<QString> mtxSendPan(const Strip& strip, int64_t matrix);
std::optional<QString> mtxSendTap(const Strip& strip, int64_t matrix);

// "/-ha/NN/index": which headamp feeds input channel 1-32 or aux input 1-8.
std::optional<QString> haIndex(const Strip& strip);

// Stereo-pair labels "1-2", "3-4", ... for `count` strips (an odd last strip
// stays unpaired).
QStringList pairs(int64_t count);

// "/outputs/<group>/NN/src" and ".../pos" of one physical output.
QString outputSrc(const QString& group, int64_t index);
QString outputPos(const QString& group, int64_t index);

// Number text in printf "%0<width>d" form (the sign counts toward the width).
QString padded(int64_t n, int width);

} // namespace X32
