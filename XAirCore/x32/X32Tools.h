#pragma once

#include "console/Strip.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Fixed addresses of the X32 utility pages (monitor and solo, talkback,
// oscillator, preferences, mono bus, channel delay) and their choice lists.
// None of them is rewritten on the way to the console.
namespace X32 {

namespace Solo {
QString level();
QString source();
QString sourceTrim();
QString chMode();
QString busMode();
QString dcaMode();
QString exclusive();
QString followSel();
QString followSolo();
QString dimAtt();
QString dim();
QString mono();
QString delay();
QString delayTime();
QString masterCtrl();
QString mute();
QString dimPFL();
// The 17 addresses above, in that order.
QStringList all();
} // namespace Solo

QStringList soloSources(); // monitor source choices

// ---- talkback -----------------------------------------------------------
QString talkEnable();
QString talkSource();
QStringList talkSources();
// "/config/talk/<bank>/<field>"
QString talk(const QString& bank, const QString& field);
// "/-stat/talk/<name>"
QString talkStat(const QString& name);
// Bit names of a talkback bank's destination map: "Bus 1"..."Bus 16", "LR", "M/C".
const QStringList& talkDest();

// ---- oscillator ---------------------------------------------------------
namespace Osc {
QString level();
QString f1();
QString f2();
QString fsel();
QString type();
QString dest();
QString on();
QStringList types();
QStringList fsels();
QStringList all(); // level, f1, f2, fsel, type, dest, on
// Index = value of "/config/osc/dest".
const QStringList& dests();
} // namespace Osc

// ---- preferences --------------------------------------------------------
namespace Prefs {
QString clockRate();
QString clockSource();
QString hardMute();
QString dcaMute();
QString invertMutes();
QString name();
QString confirmGeneral();
QString confirmOverwrite();
QString confirmSceneLoad();
QString selFollowsBank();
QString sceneAdvance();
QString safeMaster();
QString autoSel();
QString showControl();
QString recControl();
QString viewRtn();
QStringList clockRates();
QStringList clockSources();
QStringList showControls();
QStringList recControls();
QStringList muteModes();
// (label, address) of the stereo-link preference switches.
const std::vector<std::pair<QString, QString>>& linkCfg();
// 16 preferences, the 4 link switches, then the mono mode and link (22).
const QStringList& all();
} // namespace Prefs

// ---- mono bus -----------------------------------------------------------
QString monoMode();
QString monoLink();
QStringList monoModes();

// ---- channel delay and the console port ---------------------------------
// Input channels only; none for every other strip.
std::optional<QString> delayOn(const Strip& strip);
std::optional<QString> delayTime(const Strip& strip);
struct Range {
    double lo;
    double hi;
};
constexpr Range delayRange { 0.3, 500.0 }; // milliseconds
constexpr uint16_t port = 10023;

// Everything the utility pages read after a full sync: routing addresses,
// solo, talkback, preferences and oscillator (duplicates kept).
QStringList toolAddresses();

} // namespace X32
