#pragma once

#include <QString>

#include <optional>
#include <vector>

class MixerModel;
class Strip;

// The program's own on-site starting values for a channel's gate and
// compressor (not the console maker's presets): six rows each, with a name,
// the values in human units and a short reason. Applying a row writes the
// stage's values at once, integers as program writes and positions as hand
// edits, and leaves the stage's on key and key source as they were.
namespace DynPresets {

// The key (side-chain) filter of a row: a filter type name and its frequency in Hz.
struct Key {
    QString type;
    double f = 1000;
};

struct Gate {
    QString name;
    QString mode; // a gate mode name: EXP2, EXP3, EXP4, GATE, DUCK
    double thr;     // dB
    double range;   // dB
    double attack;  // ms
    double hold;    // ms
    double release; // ms
    std::optional<Key> key; // none: key filter off
    QString why;            // translated when the table is built

    QString help() const;
};

struct Comp {
    QString name;
    double thr;    // dB
    QString ratio; // a ratio text: "3.0"
    int knee;      // 0…5
    bool rms;      // RMS detector, else peak
    double attack;
    double hold;
    double release;
    bool autoTime;
    double gain; // make-up, dB
    std::optional<Key> key;
    QString why;

    QString help() const;
};

// The rows in button order, built anew on every call (the reasons follow the language).
std::vector<Gate> gate();
std::vector<Comp> comp();

void apply(const Gate& row, const Strip& strip, MixerModel& model);
void apply(const Comp& row, const Strip& strip, MixerModel& model);
// Writes the key filter under `prefix` (".../gate/" or ".../dyn/"): off
// without a key, else on with its type and frequency.
void key(const std::optional<Key>& key, const QString& prefix, MixerModel& model);

// A number as the help texts show it: no decimals when whole, else one.
QString fmt(double value);

} // namespace DynPresets

// The labels of the gate modes: "Exp 2:1" … "Ducker".
namespace GatePageModeLabel {
QString of(const QString& mode);
}
