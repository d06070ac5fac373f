#pragma once

#include "console/Strip.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The X32 family's console-wide numbered lists (index = the value on the
// wire) and the select, solo and RTA numbering of strips. Every list is
// immutable and built once; safe to read from any thread.
namespace X32 {

const QStringList& sourceNames(); // 65: OFF, IN 1…32, AUX 1…6, USB L/R, FX 1L…4R, BUS 1…16
const QStringList& keySources();  // 65: SELF, then sourceNames without OFF
const QStringList& insertSel();   // 23: OFF, FX1L…FX8R, AUX1…AUX6
const QStringList& fxSources();   // 18: INS, MIX1…MIX16, M/C
const QStringList& sendTypes();   // 6
const QStringList& eqTypesOut();  // 14: the X Air band types, then eight filter types

// FX algorithms of slots 1-4 (61, the same codes as the X Air list) and of
// slots 5-8 (34). One type value means different algorithms in the two lists.
const QStringList& fxTypesA();
const QStringList& fxTypesB();
const QStringList& fxTypes(int64_t slot);

// Names of the 72 select numbers: Ch01…Ch32, Aux1…Aux8, Fx1L…Fx4R, Bus01…Bus16, Mtx1…Mtx6, LR, M/C.
const QStringList& selNames();

// 0-based select number of a strip (also its pre-fader RTA source number);
// none for DCAs, FX sends and the X Air aux strip. The number is not checked
// against a console's counts.
std::optional<int64_t> selectIndex(const Strip& strip);
// 1-based solo-switch number ("/-stat/solosw/NN"); none for FX sends and aux.
std::optional<int64_t> soloNumber(const Strip& strip);
// The number that selects the strip as RTA source: its select number.
std::optional<int64_t> rtaSource(const Strip& strip);

QString rtaSourceAddress(); // "/-stat/rtasource"
QString rtaPosAddress();    // "/-prefs/rta/pos"
inline constexpr int rtaPostOffset = 98;

const QStringList& rtaNames();   // 73: pre-fader sources, "Monitor" last
const QStringList& rtaSources(); // 171: rtaNames, 25 unselectable fillers, then each name + " POST"
bool rtaSourceUsable(int64_t n);

// Buses, main LR and mono carry matrix sends.
bool sendsToMatrix(const Strip& strip);

} // namespace X32
