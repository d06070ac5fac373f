/*
 * Compares screened file values with the model's cells and then writes the differences in a fixed
 * order. stateLoadPlan sends nothing; it sorts the differences into groups and notes, for each
 * usable FX slot, the demanded type and the model's current revision. applyStatePlan later checks
 * those revisions between its steps, so that a slot changed by someone else is reported instead of
 * overwritten. Both need the same model, since a revision from one says nothing about another. The
 * transfer context can end the run at each step, and writes already made are kept.
 */
#include "state/StateLoadPlan.h"

#include "fx/FXTable.h"
#include "state/StateCapture.h"
#include "state/StateFile.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <set>

// Counts writes alone: 2 links, 30 other values, 1 type change and 16 FX parameters give 49. The
// phantom switches are already inside the lists, and unknown or missingFXType values are never
// written.
int StateLoadPlan::total() const
{
    size_t n = first.size() + rest.size() + typeChanges.size();
    for (const auto& [slot, items] : fxValues)
        n += items.size();
    return int(n);
}

namespace StateLoad {

namespace {

// An empty cell, or one without an integer, counts as type 0.
int64_t typeOf(const ParamBox::Value& v)
{
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    return n.value_or(0);
}

// Addresses in the order the state file lists them on this profile; the
// ones it does not list after them, by their text.
std::vector<QString> planOrder(MixerModel& model, const QHash<QString, OSC::Arg>& values)
{
    const QStringList listed = StateCapture::stateAddresses(model);
    QHash<QString, qsizetype> position;
    position.reserve(listed.size());
    for (qsizetype k = 0; k < listed.size(); ++k)
        position.insert(listed[k], k);
    std::vector<QString> order;
    order.reserve(values.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        order.push_back(it.key());
    const qsizetype unlisted = listed.size();
    // Unlisted addresses share the position just past the end, for example 3 when 0 to 2 are
    // listed, so they sort last. The comparison by text then settles ties, which keeps the result
    // independent of the hash's iteration order.
    std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
        const qsizetype pa = position.value(a, unlisted);
        const qsizetype pb = position.value(b, unlisted);
        if (pa != pb)
            return pa < pb;
        return a < b;
    });
    return order;
}

} // namespace

bool sameValue(const OSC::Arg& a, const OSC::Arg& b)
{
    // Tiny float differences should not cause a write: 0.5 and 0.5000005 count as equal.
    if (a.isFloat() && b.isFloat())
        return std::fabs(double(a.floatValue()) - double(b.floatValue())) < 0.000001;
    return a == b;
}

StateLoadPlan stateLoadPlan(MixerModel& model, const QHash<QString, OSC::Arg>& values)
{
    StateLoadPlan plan;
    const MixerProfile profile = model.profile();

    // The types are settled first, because the loop below treats an FX parameter according to what
    // this one recorded for its slot.
    for (int slot : profile.fxSlotNumbers()) {
        const auto file = values.constFind(FXTable::typeAddress(slot));
        if (file == values.constEnd())
            continue;
        const std::optional<int64_t> type = file->asInt();
        if (!type)
            continue;
        const ParamBox::Value& cell = model.box(FXTable::typeAddress(slot)).peek();
        // A slot whose type was not reported yet, or whose file type this profile lacks, gets no
        // entry; its parameters are then counted as missingFXType.
        if (!cell || !profile.fxType(slot, *type))
            continue;
        // Recorded even when the type already matches, since applyStatePlan checks it before
        // writing parameters. If the file says 7 and the cell 7, just this entry is made; if the
        // cell says 3, a type change is added.
        plan.expectedFX[slot] = *type;
        plan.fxRevisions[slot] = model.fxRevision(slot);
        if (typeOf(cell) != *type)
            plan.typeChanges[slot] = *type;
    }

    for (const QString& address : planOrder(model, values)) {
        const OSC::Arg& value = *values.constFind(address);
        if (StateFile::fxTypeSlot(address))
            continue;
        if (const auto param = StateFile::isFXParam(address)) {
            const int slot = param->first;
            if (!plan.expectedFX.count(slot)) {
                ++plan.missingFXType;
                continue;
            }
            // The cells still hold the old type's parameters, so comparing would mean nothing:
            // every file value for the slot is queued.
            if (plan.typeChanges.count(slot)) {
                plan.fxValues[slot].emplace_back(address, value);
                continue;
            }
            const ParamBox::Value& cell = model.box(address).peek();
            if (!cell) {
                ++plan.unknown;
                continue;
            }
            if (!sameValue(*cell, value))
                plan.fxValues[slot].emplace_back(address, value);
            continue;
        }
        const ParamBox::Value& cell = model.box(address).peek();
        // Without a reported value there is no telling whether the file differs, so the address is
        // counted and left unwritten.
        if (!cell) {
            ++plan.unknown;
            continue;
        }
        if (sameValue(*cell, value))
            continue;
        if (address.endsWith(QLatin1String("/phantom")))
            ++plan.phantom;
        if (StateFile::isLink(address))
            plan.first.emplace_back(address, value);
        else
            plan.rest.emplace_back(address, value);
    }
    return plan;
}

// The plan is a by-value parameter, so it lives in the coroutine across suspensions, and
// references into it stay valid. The model may not live that long, so it is used through the
// QPointer alone.
GuiTask<StateLoadResult> applyStatePlan(MixerModel& model, StateLoadPlan plan, MixerModel::TransferContext context)
{
    const QPointer<MixerModel> m(&model);
    const auto accepted = [&] { return m && m->acceptsTransfer(context); };

    std::set<int> slotSet;
    for (const auto& [slot, items] : plan.fxValues)
        slotSet.insert(slot);
    for (const auto& [slot, type] : plan.typeChanges)
        slotSet.insert(slot);
    // Slots with something to write, in ascending order. A slot whose type and parameters already
    // match is not watched and cannot stop the load.
    const std::vector<int> planned(slotSet.begin(), slotSet.end());
    const auto revisionMatches = [&](int slot) {
        const auto it = plan.fxRevisions.find(slot);
        return it != plan.fxRevisions.end() && m && it->second == m->fxRevision(slot);
    };
    const auto allMatch = [&] {
        for (int slot : planned) {
            if (!plan.expectedFX.count(slot) || !revisionMatches(slot))
                return false;
        }
        return true;
    };

    if (!accepted())
        co_return StateLoadResult::interrupted();
    // Tested before the first write, so a slot changed while the user was reading the dialog stops
    // the load with nothing sent.
    if (!allMatch())
        co_return StateLoadResult::fxStopped(planned);

    if (!co_await m->pacedWrite(plan.first, context))
        co_return StateLoadResult::interrupted();
    // The paced write suspends, and an FX slot may have been changed in the meantime.
    if (!allMatch())
        co_return StateLoadResult::fxStopped(planned);

    for (const auto& [slot, type] : plan.typeChanges) {
        if (!accepted())
            co_return StateLoadResult::interrupted();
        if (!revisionMatches(slot))
            co_return StateLoadResult::fxStopped({ slot });
        // This loop never suspends, so the tests just above still hold when the type is set.
        m->setFXType(slot, type);
    }

    // After the type writes: any later move of a revision is someone else's.
    std::map<int, int> snapshot;
    for (int slot : planned)
        snapshot[slot] = m->fxRevision(slot);

    if (!co_await m->pacedWrite(plan.rest, context))
        co_return StateLoadResult::interrupted();

    std::vector<int> failed;
    for (int slot : planned) {
        // A slot with a type change but no parameters gets an empty list here; it still waits for
        // its type to be confirmed.
        const MixerModel::TransferItems& vals = plan.fxValues[slot];
        const auto expectedIt = plan.expectedFX.find(slot);
        if (expectedIt == plan.expectedFX.end() || !snapshot.count(slot)) {
            failed.push_back(slot);
            continue;
        }
        const int64_t expected = expectedIt->second;
        const int revision = snapshot[slot];
        const QString typeAddress = FXTable::typeAddress(slot);
        const auto unchanged = [&] {
            return m && m->fxRevision(slot) == revision && typeOf(m->box(typeAddress).peek()) == expected;
        };
        const auto ready = [&] { return m && m->fxReadyForStateLoad(slot, expected); };
        const auto known = [&] {
            for (const auto& item : vals) {
                if (!m || !m->box(item.first).peek())
                    return false;
            }
            return true;
        };

        const double start = m->now();
        // Each slot has its own deadline: 3.5 seconds at 0.05 per pause allows about 70 polls. A
        // lost transfer or a changed slot ends the wait early.
        while (accepted() && unchanged() && m->now() - start < fxDeadline) {
            if (ready() && known())
                break;
            co_await pause(context.task, fxPoll);
        }
        if (!accepted())
            co_return StateLoadResult::interrupted();
        bool written = false;
        // The loop may also have ended at the deadline, so the conditions are tested once more.
        // pacedWrite receives a similar test as its guard, as the slot can change during the write
        // too.
        if (unchanged() && ready() && known())
            written = co_await m->pacedWrite(vals, context, [&] { return unchanged() && ready(); });
        else
            failed.push_back(slot);
        if (!accepted())
            co_return StateLoadResult::interrupted();
        // A slot that failed above is already listed and must not appear twice. The loop goes on,
        // so one failed slot does not keep later ones from being written.
        if (!written && std::find(failed.begin(), failed.end(), slot) == failed.end())
            failed.push_back(slot);
    }
    if (failed.empty())
        co_return StateLoadResult::applied();
    co_return StateLoadResult::fxStopped(failed);
}

} // namespace StateLoad
