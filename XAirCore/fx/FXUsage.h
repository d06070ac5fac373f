#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "osc/OSC.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// Who routes audio through an FX slot: inserts, sends and returns found in the
// console's values, as short Korean lines for the AI tools' warnings.
namespace FXUsage {

struct Slot {
    int64_t slot = 0;
    QStringList uses; // one line per use; may end with a count of unreadable values

    bool free() const { return uses.isEmpty(); }
    friend bool operator==(const Slot&, const Slot&) = default;
};

using ValueLookup = std::function<std::optional<OSC::Arg>(const QString& address)>;
// The name the user gave a strip; empty when none.
using TitleLookup = std::function<QString(const Strip& strip)>;

Slot slot(int64_t n, const MixerProfile& profile, const ValueLookup& value, const TitleLookup& title);

// One line: "빈 칸" for a free slot, else the first `limit` uses and how many more.
QString summary(const Slot& slot, int limit);


} // namespace FXUsage
