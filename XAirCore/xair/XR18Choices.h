#pragma once

#include "console/Strip.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

struct MixerProfile;

// The X Air family's fixed vocabulary: port, main meter stream, the choice
// lists naming the integer values of enumerated parameters, the graphic-EQ
// bands, the RTA source list, and a few address builders and per-strip
// lookups. A list entry's position (from 0) is the value the console uses.
// Every list is immutable and built once; safe to read from any thread.
namespace XR18 {

inline constexpr uint16_t port = 10024;
inline constexpr int meterCount = 40; // values in one "/meters/1" frame
QString meterStream();                // "/meters/1"
QString rtaSourceAddress();           // "/-stat/rta/source"
QString rtaPosAddress();              // "/-stat/rta/pos"

const QStringList& colors();          // 8
const QStringList& eqTypes();         // 6
const QStringList& ratios();          // 12
const QStringList& gateModes();       // 5
const QStringList& sideFilterTypes(); // 9
const QStringList& sendTaps();        // 6
const QStringList& tapeStates();      // 7
const QStringList& insertChannel();   // 9
const QStringList& insertBus();       // 5
const QStringList& keySources();      // 23: SELF, Ch01…Ch16, Bus1…Bus6
const QStringList& insrcNames();      // 19: IN 1…IN 16, LINE 17, LINE 18, OFF
const QStringList& rtaSources();      // 33: Selected Ch, Chan 01…, Aux, FX n, Bus 0n, Send n, Main LR
const QStringList& geqNames();        // 31 third-octave band names, 20 … 20k
const QStringList& fxTypes();         // 61 FX type short codes, HALL … PIT

inline constexpr int geqBandCount = 31;
// The same bands as geqNames, in hertz.
inline constexpr std::array<double, geqBandCount> geqHz = {
    20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};

// n as "%02d" (07); three digits and more are kept whole.
QString two(int64_t n);
QString headampGain(int64_t n); // /headamp/NN/gain
QString phantom(int64_t n);     // /headamp/NN/phantom
QString snapName(int64_t n);    // /-snap/NN/name
// strip base + "/geq/" + band name; band 0 is 20 Hz, 30 is 20 kHz. A band
// outside 0…30 gives an empty text (no such address).
QString geq(const Strip& strip, int band);

// Buses and the main bus carry a graphic EQ.
bool hasGEQ(const Strip& strip);
// Position in rtaSources that selects the strip; none for strips the X Air
// family cannot analyse and for numbers beyond its ranges (ch 1–16, FX
// return 1–4, bus 1–6, FX send 1–4). Position 0 is never returned.
std::optional<int> rtaSource(const Strip& strip);
// Gain range of headamp n in dB: (−12, 60) below 17, (−12, 20) from 17.
std::pair<double, double> headampRange(int64_t n);
// The headamp feeding a channel whose /config/insrc value is insrc; none on
// the X32 family, for an absent or unusable value.
std::optional<int> headampFor(std::optional<int64_t> insrc, const MixerProfile& profile);

} // namespace XR18
