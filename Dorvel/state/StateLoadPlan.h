#pragma once

#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "osc/OSC.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// What loading a screened state file would change on the console, in the
// order it is written: stereo links first, then FX slot types, then every
// other value, and last each slot's FX parameters once the console has
// confirmed the slot's new type.
struct StateLoadPlan {
    MixerModel::TransferItems first;                  // changed stereo-link switches
    MixerModel::TransferItems rest;                   // every other changed value
    std::map<int, int64_t> typeChanges;               // slot → new FX type
    std::map<int, MixerModel::TransferItems> fxValues; // slot → its parameter writes
    std::map<int, int64_t> expectedFX;                // slot → type the file demands
    std::map<int, int> fxRevisions;                   // slot → model's revision when planned
    int unknown = 0;       // not reported by the console yet, so not compared
    int phantom = 0;       // changed 48 V switches
    int missingFXType = 0; // FX parameters of a slot without a usable type

    // Every write the plan makes: both lists, the type changes and all FX parameters.
    int total() const;
};

// How a load ended.
struct StateLoadResult {
    enum class Kind { applied, interrupted, fxStopped };
    Kind kind = Kind::applied;
    std::vector<int> stopped; // fxStopped: the slots whose FX part was not carried out, ascending

    static StateLoadResult applied() { return {}; }
    static StateLoadResult interrupted() { return { Kind::interrupted, {} }; }
    static StateLoadResult fxStopped(std::vector<int> stopped) { return { Kind::fxStopped, std::move(stopped) }; }
    friend bool operator==(const StateLoadResult&, const StateLoadResult&) = default;
};

namespace StateLoad {

// Floats within 0.000001 are equal; anything else must match in case and payload.
bool sameValue(const OSC::Arg& a, const OSC::Arg& b);

// Compares screened file values (address → value) with the model's cells.
// Sends nothing; creates empty cells for addresses met for the first time.
StateLoadPlan stateLoadPlan(MixerModel& model, const QHash<QString, OSC::Arg>& values);

// Carries a confirmed plan out as one paced transfer under `context`.
GuiTask<StateLoadResult> applyStatePlan(MixerModel& model, StateLoadPlan plan, MixerModel::TransferContext context);

// How long a slot waits for its new type to be confirmed, and the poll.
constexpr double fxDeadline = 3.5;
constexpr double fxPoll = 0.05;

} // namespace StateLoad
