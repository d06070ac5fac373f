#pragma once

#include "controls/ValueControl.h"

#include <optional>

// The value drag shared by the sliders, pans and knobs: a drag along one
// axis moves the value from an anchor, `travel` points sweeping the whole
// 0…1 range (a share `fine` as fast in the fine mode); a double-click
// writes the reset value; the wheel steps the value. Results are clamped
// to 0…1. Each control gives its own feel and travel and draws itself.
//
// One drag is one undoable edit: the first change opens the gesture, the
// release closes it. A flip of the fine mode mid-drag (where the feel
// re-anchors) writes what is pending and continues from the value where it
// is, at the new rate, so the value does not jump.
class ValueDrag : public ValueControl {
    Q_OBJECT
public:
    struct Feel {
        // Vertical: upward raises the value; horizontal: rightward raises it.
        Qt::Orientation axis = Qt::Vertical;
        // The fine mode's share of the normal rate; 1: no fine mode.
        double fine = 0.2;
        // The first anchor is the press (the value follows the pointer
        // exactly), else the first movement.
        bool fromPress = true;
        // Whether a flip of the fine mode re-anchors; without, the rate
        // changes in place about the first anchor.
        bool reanchor = true;
        // Written by a double-click; none: no reset.
        std::optional<double> reset = 0.5;
        ScrollCatcher::Mode wheel = ScrollCatcher::Mode::notches;
    };

    const Feel& feel() const { return feel_; }

protected:
    ValueDrag(MixerModel& model, Feel feel, QWidget* parent = nullptr);

    // The address the gesture edits; none: the control takes no drag, reset
    // or wheel (it may still take taps).
    virtual std::optional<QString> dragAddress() const = 0;
    // Points that sweep the whole range; nothing is written while it is not
    // above 0.
    virtual double dragTravel() const = 0;
    // The value a drag anchors on (the cell's value).
    virtual double dragStart(const QString& address) const;
    // Writes a value: paced while dragging, at once otherwise.
    virtual void writeValue(const QString& address, double value, bool dragging);
    // Whether a drag opens an undoable gesture.
    virtual bool dragUndoable() const { return true; }
    // The value a turn of the wheel by `amount` (the feel's wheel scaling)
    // gives; none: nothing is written. Steps on the model's grid.
    virtual std::optional<double> wheelStep(const QString& address, double amount, bool isFine);
    // The next movement anchors afresh on the value where it is.
    void reanchor() { reanchor_ = true; }

    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    struct Anchor {
        double value;
        double along;
        bool fine;
    };
    Feel feel_;
    std::optional<Anchor> anchor_;
    bool reanchor_ = false;
    ScrollCatcher wheel_;
};
