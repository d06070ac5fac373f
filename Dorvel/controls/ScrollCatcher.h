#pragma once

#include <optional>

class QWheelEvent;

// Turns wheel and trackpad events over a value control into a number for the
// control, in one of three scalings:
//   - notches: whole wheel steps; smooth (trackpad) scrolling is cut into
//     steps of 12 points, the remainder kept for the next event and dropped
//     when a new scroll gesture begins; a classic wheel's line delta is
//     rounded (halves away from zero) but gives at least one step;
//   - juce: a small continuous delta for faders (smooth × 0.5 / 256, line ×
//     10 / 256), turned round when the user reversed the fader wheel;
//   - plain: the raw smooth delta, line deltas magnified eight times.
// The direction setting is applied only in the juce scaling; in notches the
// caller applies it.
class ScrollCatcher {
public:
    enum class Mode { notches, juce, plain };

    // One wheel event as the conversion sees it: precise (smooth) deltas in
    // points, or line deltas in wheel lines (120 eighths of a degree each).
    struct Event {
        bool precise = false;
        double scrollingDeltaY = 0;
        double deltaY = 0;
        bool began = false; // a new scroll gesture starts with this event
    };
    // Qt delivers a wheel turned with Alt (on some systems Shift) held as a
    // sideways scroll; such a movement counts as vertical here, because the
    // controls read those keys as their fine mode.
    static Event from(const QWheelEvent& event);

    explicit ScrollCatcher(Mode mode) : mode_(mode) {}

    Mode mode() const { return mode_; }
    // The number for the control's action; none when the event gives
    // nothing (no movement, or not yet a whole step).
    std::optional<double> convert(const Event& event, bool reversed = false);
    // Smooth distance gathered but not yet turned into whole steps.
    double pixels() const { return pixels_; }

private:
    Mode mode_;
    double pixels_ = 0;
};
