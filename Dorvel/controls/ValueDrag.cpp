/*
 * Turns pointer travel, double-clicks and wheel turns into values for one address, which the
 * subclass names anew at each event. A drag value is computed from an anchor and not added up from
 * movement to movement, so a pointer that returns to its start also returns the value. All three
 * routes end in writeValue, which by default picks the paced or the immediate write.
 */
#include "controls/ValueDrag.h"

#include "controls/ControlDefaults.h"
#include "model/MixerModel.h"

#include <algorithm>
#include <cmath>

ValueDrag::ValueDrag(MixerModel& model, Feel feel, QWidget* parent)
    : ValueControl(model, parent), feel_(feel), wheel_(feel.wheel)
{
    catchWheel();
}

double ValueDrag::dragStart(const QString& address) const
{
    return valueOf(address);
}

void ValueDrag::writeValue(const QString& address, double value, bool dragging)
{
    if (dragging)
        writeDrag(address, value);
    else
        writeNow(address, value);
}

std::optional<double> ValueDrag::wheelStep(const QString& address, double amount, bool isFine)
{
    MixerModel* m = model();
    return m ? m->wheelValue(address, amount, isFine) : std::nullopt;
}

void ValueDrag::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    const std::optional<QString> address = dragAddress();
    if (!address)
        return;
    const bool isFine = feel_.fine != 1 && fine(modifiers);
    const double along = feel_.axis == Qt::Horizontal ? translation.x() : -translation.y();
    if (!anchor_ || reanchor_ || (feel_.reanchor && anchor_->fine != isFine)) {
        if (!gestureOpen() && dragUndoable())
            beginGesture(*address);
        else
            flushDrag(); // the cell holds the last write before the drag re-anchors on it
        // Only the first anchor of a drag may sit at the press; a later one placed at 0 would
        // count the travel already spent a second time.
        const bool atPress = !anchor_ && feel_.fromPress;
        anchor_ = Anchor { dragStart(*address), atPress ? 0.0 : along, isFine };
        reanchor_ = false;
    }
    const double travel = dragTravel();
    if (!(travel > 0))
        return;
    // Up 50 points with a travel of 200 takes 0.5 to 0.75, or to 0.55 at a fine share of 0.2.
    const double next = anchor_->value + (isFine ? feel_.fine : 1.0) * (along - anchor_->along) / travel;
    // The clamp alone would let not-a-number through.
    writeValue(*address, std::isfinite(next) ? std::clamp(next, 0.0, 1.0) : 0.0, true);
}

void ValueDrag::dragEnded()
{
    endGesture();
    anchor_.reset();
    reanchor_ = false;
}

void ValueDrag::tapped(int clickCount)
{
    if (clickCount < 2 || !feel_.reset)
        return;
    if (const std::optional<QString> address = dragAddress())
        writeValue(*address, *feel_.reset, false);
}

bool ValueDrag::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    const bool reversed = feel_.wheel == ScrollCatcher::Mode::juce && FaderScrollDirection::reversed();
    const std::optional<double> amount = wheel_.convert(event, reversed);
    if (!amount)
        return true;
    if (const std::optional<QString> address = dragAddress()) {
        if (const std::optional<double> next = wheelStep(*address, *amount, fine(modifiers)))
            writeValue(*address, *next, false);
    }
    return true;
}
