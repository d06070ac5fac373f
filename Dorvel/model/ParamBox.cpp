/*
 * Changes a cell's value and its late flag, waking observers only on a real change, and resets the
 * bookkeeping of writes. The value is assigned in setV alone, which notes a change in the journal,
 * if one is set, before it notifies.
 */
#include "model/ParamBox.h"

#include <cstring>

ParamBox::ParamBox(QString address, Value initial) : address_(std::move(address))
{
    setV(std::move(initial));
}

bool ParamBox::sameArg(const OSC::Arg& a, const OSC::Arg& b)
{
    if (a.type() != b.type())
        return false;
    if (a.isFloat()) {
        const float x = a.floatValue();
        const float y = b.floatValue();
        // By bits, a NaN stored again unchanged wakes nobody, while 0.0 and -0.0 differ.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

bool ParamBox::sameValue(const Value& a, const Value& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameArg(*a, *b);
}

bool ParamBox::setV(Value value)
{
    const bool changed = !sameValue(v_, value);
    v_ = std::move(value);
    if (changed) {
        if (journal_)
            journal_->note(address_);
        observable_.notify();
    }
    return changed;
}

bool ParamBox::setLate(bool late)
{
    if (late == late_)
        return false;
    late_ = late;
    observable_.notify();
    return true;
}

void ParamBox::endRun()
{
    wrote.reset();
    sent.clear();
    foreign = false;
}

void ParamBox::forget()
{
    // Goes through setV so that views showing the old value wake.
    setV(std::nullopt);
    heard.reset();
    heardAt = 0;
    held.reset();
    heldAt = 0;
    touched = 0;
}
