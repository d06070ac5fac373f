#pragma once

#include "observation/Observation.h"
#include "model/ChangeJournal.h"
#include "osc/OSC.h"

#include <QString>

#include <optional>
#include <vector>

// The model's cell for one OSC address: the value the views show and the
// bookkeeping of the writes in flight. One per address for the life of the
// model; only `v` is observed.
class ParamBox {
public:
    using Value = std::optional<OSC::Arg>;

    explicit ParamBox(QString address, Value initial = std::nullopt);
    ParamBox(const ParamBox&) = delete;
    ParamBox& operator=(const ParamBox&) = delete;

    const QString& address() const { return address_; }

    // The shown value; reading registers the open observation scope.
    const Value& v() const
    {
        observable_.track();
        return v_;
    }
    // The value without registering an observer (model bookkeeping).
    const Value& peek() const { return v_; }
    // Stores the value; observers wake only when it really changed (kind and
    // payload, floats by bit pattern, none equal to none). True on a change.
    bool setV(Value value);
    Observable& observable() const { return observable_; }
    // Where changes of the value are also written down (the model's journal).
    void setJournal(ChangeJournal* journal) { journal_ = journal; }

    bool writing() const { return wrote.has_value(); }
    // A write of this address the console has not confirmed in time, or one
    // that was in flight when the link was lost. Observed like the value:
    // a view that read the value is woken when this changes.
    bool late() const
    {
        observable_.track();
        return late_;
    }
    bool peekLate() const { return late_; }
    // True on a change.
    bool setLate(bool late);
    // Ends the current run of writes (the address leaves the model's set
    // of writing addresses separately).
    void endRun();
    // Forgets the value and what was heard or held of it, as if the console
    // had never reported the address.
    void forget();

    double touched = 0;
    Value heard;
    double heardAt = 0;
    int heardChanges = 0;
    Value held;
    double heldAt = 0;
    Value before;
    Value wrote;
    int resends = 0;
    std::vector<OSC::Arg> sent;
    bool foreign = false;
    double wroteAt = 0;

    // Same kind and payload, floats compared bit for bit.
    static bool sameValue(const Value& a, const Value& b);
    static bool sameArg(const OSC::Arg& a, const OSC::Arg& b);

private:
    QString address_;
    Value v_;
    bool late_ = false;
    mutable Observable observable_;
    ChangeJournal* journal_ = nullptr;
};
