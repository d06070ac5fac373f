#pragma once

#include "fx/FXType.h"
#include "observation/Observation.h"

#include <QHash>

#include <optional>
#include <vector>

class Clock;
class MixerModel;

// Tap tempo: the presses on each FX slot's Tap key, the delay time they
// make, and its write. Presses live for the run only.
namespace FXTap {

// The 1-based number of the type's delay time: the first parameter named
// "time" (any case) in "ms" of kind "lin"; none otherwise.
std::optional<int> timeParam(const std::optional<FXType>& type);

// A sequence after a press at `time` (seconds): it starts over when the
// press is earlier than the last one or more than 3.2 s after it, and keeps
// the last five presses.
std::vector<double> record(std::vector<double> sequence, double time);

struct Tempo {
    int param = 0;
    double ms = 0;  // the mean interval, clamped to the parameter's range
    float x = 0;    // its normalised value
    friend bool operator==(const Tempo&, const Tempo&) = default;
};
// The tempo of a sequence of two or more presses; none without a time
// parameter with both bounds.
std::optional<Tempo> value(const std::vector<double>& sequence, const std::optional<FXType>& type);

// One press on a slot's key at `time`: records it, moves the slot's lamp
// anchor, and writes the tempo as a program write when one results.
// Answers the written milliseconds.
std::optional<double> tap(int slot, MixerModel& model, double time);

// The presses so far per slot.
QHash<int, std::vector<double>>& taps();

} // namespace FXTap

// The moment of the last press per slot on the lamps' clock, so every Tap
// lamp of a slot blinks in phase with it. One shared instance; anchors are
// set, never removed.
class TapClock {
public:
    static TapClock& shared();

    // The lamps' monotonic clock (the system clock unless a test sets one).
    const Clock& clock() const;
    void setClock(const Clock* clock);
    double now() const;

    // Observed read.
    const QHash<int, double>& anchors() const { return anchors_.get(); }
    double anchor(int slot) const { return anchors().value(slot, 0.0); }
    void setAnchor(int slot, double time);

private:
    const Clock* clock_ = nullptr;
    Observed<QHash<int, double>> anchors_;
};
