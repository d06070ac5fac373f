#pragma once

#include "console/MixerProfile.h"
#include "console/ParamKind.h"
#include "osc/OSC.h"
#include "presets/DorPreset.h"
#include "presets/DorPresetValue.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Turns one channel preset into the writes for one console strip: full
// addresses, OSC values, the values in place now and texts for both, with the
// keys that cannot apply listed with a reason. Pure functions; the console's
// current values come from the caller.
namespace DorPresetPlanner {

inline const QString headampGain = QStringLiteral("#headamp/gain");
inline const QString headampPhantom = QStringLiteral("#headamp/phantom");
inline constexpr double gainJumpWarn = 6.0; // dB; a larger gain rise is warned about
inline constexpr float tolerance = 0.003f;  // two floats this close are the same

// One planned write.
struct Item {
    QString suffix;  // the preset's value key
    QString address; // full OSC address (application style)
    QString section;
    OSC::Arg value;
    std::optional<OSC::Arg> old; // what the console holds now
    QString newText;
    QString oldText;

    friend bool operator==(const Item&, const Item&) = default;
};

// One key that cannot be applied, with the Korean reason.
struct Skip {
    QString suffix;
    QString why;

    friend bool operator==(const Skip&, const Skip&) = default;
};

struct Plan {
    std::vector<Item> items; // in application order
    int unchanged = 0;       // keys already in place
    std::vector<Skip> skipped;
    bool phantomOn = false;
    bool phantomOff = false;
    std::optional<double> gainRise; // dB; negative for a fall

    // What the user should know before confirming (48 V changes, big gain rise).
    QStringList warnings() const;

    friend bool operator==(const Plan&, const Plan&) = default;
};

// The console's current value of a full address, or none.
using ValueLookup = std::function<std::optional<OSC::Arg>(const QString& address)>;

// The human-unit conversions a plan goes through (the console layer's value
// laws, with no FX type known): a preset value to an OSC argument or a Korean
// error text, and an OSC value (or none) to a short text.
struct Units {
    struct Encoded {
        std::optional<OSC::Arg> arg;
        std::optional<QString> error;
    };
    std::function<Encoded(const QString& address, const DorPresetValue& value, const MixerProfile& profile)> encode;
    std::function<QString(const QString& address, const std::optional<OSC::Arg>& value, const MixerProfile& profile)>
        describe;
    // The value law of an address, and whether its value is a bit mask.
    std::function<ParamKind(const QString& address, const MixerProfile& profile)> kind;
    std::function<bool(const QString& address, const MixerProfile& profile)> isBitMask;
};

// The console layer's human-unit functions, with no FX type known.
const Units& humanUnits();

// Plans `preset` onto the strip at `base` ("/ch/01"). `headamp` is the 1-based
// headamp feeding the strip (none without an analog input). Never fails.
Plan plan(const DorPreset& preset, const QSet<QString>& sections, const QString& base,
          std::optional<int64_t> headamp, const MixerProfile& profile, bool includePhantom,
          const ValueLookup& value);
Plan plan(const DorPreset& preset, const QSet<QString>& sections, const QString& base,
          std::optional<int64_t> headamp, const MixerProfile& profile, bool includePhantom,
          const ValueLookup& value, const Units& units);

// The section of a value key: input, gate, eq, dyn, insert, main, sends or groups.
QString section(const QString& key);
// True when key a is applied before key b (section rank, values before switches, text).
bool order(const QString& a, const QString& b);
// Whether a preset that keeps levels may apply the key.
bool levelSafe(const QString& key);
// Short English label of a key for lists and previews.
QString label(const QString& key);
// Tolerant equality of console values: floats within `tolerance`, else exact.
bool same(const std::optional<OSC::Arg>& a, const std::optional<OSC::Arg>& b);
// A console value as a preset value in human units, or none.
std::optional<DorPresetValue> human(const QString& address, const OSC::Arg& value, const MixerProfile& profile);
std::optional<DorPresetValue> human(const QString& address, const OSC::Arg& value, const MixerProfile& profile,
                                    const Units& units);

// A preset's value for a key as applying it reads it on a channel strip of
// `profile` (the first channel, the first headamp): what the apply writes
// and, for a level, frequency, time or other range, the number in the
// key's own unit. None where the apply would refuse the value (a text in
// another unit, a name off its list, a number out of range) or the key
// names no channel value. The preview draws by this, so it never shows a
// value the apply will not write.
struct Reading {
    OSC::Arg arg;
    std::optional<double> number;
};
std::optional<Reading> read(const QString& key, const DorPresetValue& value, const MixerProfile& profile);

// v rounded to five significant digits (halves away from zero); 0 and
// non-finite values unchanged.
double significant(double v);

} // namespace DorPresetPlanner
