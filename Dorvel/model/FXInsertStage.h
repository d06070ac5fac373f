#pragma once

#include "console/MixerFamily.h"
#include "console/Strip.h"
#include "observation/Observation.h"

#include <QHash>
#include <QString>

#include <optional>

// The insert picks a user made for FX slots that are inserted nowhere yet:
// per family, slot and side either a strip, or "OFF" (a pick of nothing).
// The Insert key then inserts what is staged. One shared stage serves every
// insert bar; it lives for the run and is never saved. GUI thread only.
class FXInsertStage {
public:
    // A missing key: nothing staged; a key without a strip: "OFF" staged.
    using Picks = QHash<QString, std::optional<Strip>>;
    // What `pick` answers: none when nothing is staged, else the staged
    // strip or none for "OFF".
    using Pick = std::optional<std::optional<Strip>>;

    static FXInsertStage& shared();

    // "x32|5|0", "xair|2|1": family word, slot, side.
    static QString key(MixerFamily family, int slot, int side);

    // Observed read.
    const Picks& picks() const { return picks_.get(); }
    // Observers are woken only when the picks really change.
    void setPicks(Picks picks) { picks_.set(std::move(picks)); }

    Pick pick(MixerFamily family, int slot, int side) const;
    void stage(MixerFamily family, int slot, int side, const std::optional<Strip>& strip);
    void clear(MixerFamily family, int slot, int side);

private:
    Observed<Picks> picks_;
};
