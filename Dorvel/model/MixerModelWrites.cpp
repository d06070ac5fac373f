// The write gate and the resets around it.
#include "model/MixerModel.h"

#include "console/MixerGrid.h"
#include "console/ValueCheck.h"
#include "fx/FXTable.h"

#include <cmath>
#include <limits>

// Ends the run in the box and in both address sets together. The re-ask in requery_ stays, so a
// caller that wants none removes it as well.
void MixerModel::endRun(ParamBox& c)
{
    c.endRun();
    writing_.remove(c.address());
    sentIntoSilence_.remove(c.address());
}

// True means the value was stored. An unchanged value also returns false, so false does not always
// mean a refusal.
bool MixerModel::put(const QString& address, const OSC::Arg& value)
{
    if (status_.peek() != Status::connected || sceneLoading_.peek())
        return false;
    const MixerProfile& profile = profile_.peek();
    if (!profile.supportsAutomixAddress(address))
        return false;
    // Every write of the program, whoever makes it, passes the one check of
    // kind and range that files and proposals pass: nothing is stored or
    // sent that the console could not hold. An FX parameter is held to the
    // kind its slot's current type gives it.
    const Human::FXTypeLookup slotType = [this](int64_t slot) -> std::optional<int64_t> {
        const ParamBox* type = existingBox(FXTable::typeAddress(slot));
        return type && type->peek() ? type->peek()->asInt() : std::nullopt;
    };
    if (ValueCheck::refused(address, value, profile, slotType))
        return false;

    ParamBox& c = cell(address);
    const bool command = commands().contains(address);
    // An address without a value from the console cannot be written; commands are exempt.
    if (!c.peek() && !command)
        return false;
    // A command goes out even when its value repeats, so the same snapshot can be loaded twice in
    // a row.
    if (c.peek() && *c.peek() == value && !command)
        return false;

    if (const std::optional<int> slot = fxTypeSlot(address))
        fxRevisions_[*slot] += 1;

    const double t = now();
    c.touched = t;
    const OSC::Arg snapped = MixerGrid::snap(value, address, profile);

    if (!command) {
        // The first write of a run records what stood before it; later ones keep that. Moving from
        // 0.5 through 0.6 to 0.7 leaves before at 0.5 and sent with 0.6 and 0.7, which applyOne()
        // uses to tell old answers from another client's. All are snapped, so they compare equal
        // to the console's grid values.
        if (!c.wrote) {
            c.before = c.peek() ? std::optional<OSC::Arg>(MixerGrid::snap(*c.peek(), address, profile)) : std::nullopt;
            c.resends = 0;
            c.sent.clear();
            c.foreign = false;
            writing_.insert(address);
        }
        c.wrote = snapped;
        c.wroteAt = t;
        if (c.sent.empty() || c.sent.back() != snapped) {
            if (c.sent.size() >= size_t(sentCap))
                c.sent.erase(c.sent.begin());
            c.sent.push_back(snapped);
        }
    }

    // A new value starts its own wait for the console.
    markLate(c, false);
    // The box keeps the exact value while the link gets the snapped one.
    c.setV(value);
    if (link_)
        link_->set(address, snapped);
    if (!command) {
        // Each write moves the re-ask later, so it follows the last write of a run.
        requery_.insert(address, t + reaskDelay);
        armRequery(t + reaskDelay);
    }
    requeryHeadamp(address);
    centerPansAfterUnlink(address, value);
    return true;
}

bool MixerModel::programmaticWrite(const QString& address, const OSC::Arg& value)
{
    manualEdits_->programmaticWrite(address);
    return put(address, value);
}

bool MixerModel::manualWrite(const QString& address, const OSC::Arg& value)
{
    // The edit tracker hears of the write before put() changes the box, and of its outcome
    // afterwards.
    manualEdits_->willWrite(address, value);
    const bool accepted = put(address, value);
    manualEdits_->didWrite(address, value, accepted);
    return accepted;
}

bool MixerModel::set(const QString& address, double value)
{
    if (std::isnan(value))
        return false;
    const double clamped = value > 1 ? 1.0 : (value <= 0 ? 0.0 : value);
    return manualWrite(address, OSC::Arg::f(float(clamped)));
}

bool MixerModel::setInt(const QString& address, int64_t value)
{
    // Numbers beyond 32 bits are refused, not cut.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    return programmaticWrite(address, OSC::Arg::i(int32_t(value)));
}

bool MixerModel::toggle(const QString& address)
{
    const ParamBox::Value& v = cell(address).peek();
    // A missing or non-integer value counts as off, but put() still refuses an address with no
    // value.
    std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    const int32_t next = (!n || *n == 0) ? 1 : 0;
    return programmaticWrite(address, OSC::Arg::i(next));
}

void MixerModel::invalidate(const QString& address)
{
    ParamBox& c = cell(address);
    endRun(c);
    requery_.remove(address);
    markLate(c, false);
    c.forget();
}

void MixerModel::cancelPendingWrites()
{
    for (const QString& address : std::as_const(writing_)) {
        // The box's own endRun() is called, because the model's would remove entries from writing_
        // during this loop. Writes queued in the link are untouched; callers cancel those
        // separately.
        if (ParamBox* c = existingBox(address))
            c->endRun();
    }
    writing_.clear();
    requery_.clear();
}

void MixerModel::beginBulkLoad(const QString& reason)
{
    if (status_.peek() != Status::connected)
        return;
    // Contexts taken before this point now fail acceptsTransfer(), even after loading ends. As
    // put() refuses writes once loading is set, snapshot() sends its load command first.
    ++transferEpoch_;
    setSceneLoading(true);
    manualEdits_->clear(false);
    // The loop runs over a copy, so an action may change the registered list.
    const auto actions = onBulkLoad_;
    for (const auto& action : actions)
        action(reason);
}
