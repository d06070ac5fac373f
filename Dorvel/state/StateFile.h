#pragma once

#include "console/MixerProfile.h"
#include "console/ValueCheck.h"
#include "l10n/NameChangeText.h"
#include "osc/OSC.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The value records of a state file turned back into OSC values, and the
// screening that keeps values a console cannot take from being written to
// it. Pure functions; the mixer model's intake, the load plan and preset
// planning use the address tests as well.
namespace StateFile {

// The value a record stands for: {"t": "f"|"i"|"s", "v": ...}; none for any
// other shape, a non-finite float or one of magnitude 1 000 000 or more. A
// text comes with its direction controls made visible (ShownText).
std::optional<OSC::Arg> decode(const QJsonValue& record);

struct Screened {
    QHash<QString, OSC::Arg> values;
    int ignored = 0;  // undecodable, not an address of this program, or "/-"
    int badValue = 0; // decodes, but this console cannot take it
    // The names among badValue, each with its address and why the console
    // cannot store it (in the source language).
    std::vector<NameChangeText::Refused> refusedNames;
    // Names among values that the name rule changed, by address: as the
    // file stores them and as they are written.
    std::vector<NameChangeText::Changed> changedNames;
};
// Screens every record of a file's "values" object against the addresses the
// program stores on this console (FX parameter addresses pass regardless,
// held to the kind their slot's type in the same file gives them).
Screened accept(const QJsonObject& values, const QSet<QString>& allowed, const MixerProfile& profile);

// The longest text any console parameter takes, in UTF-8 bytes.
constexpr qsizetype maximumTextBytes = ValueCheck::maximumTextBytes;

// Whether writing the value to the address must be refused on this model:
// the one check every write of the program passes (ValueCheck::refused).
bool unusable(const QString& address, const OSC::Arg& arg, const MixerProfile& profile);

// A stereo-link switch ("/config/chlink/…" and its bus, aux, FX and matrix kin).
bool isLink(const QString& address);
// (slot 1…8, parameter 1…64) of "/fx/<slot>/par/<nn>", written exactly as the
// program writes it ("/fx/1/par/01"): a sign or an extra zero names no
// parameter, as with every other address.
std::optional<std::pair<int, int>> isFXParam(const QString& address);
// The slot 1…8 of "/fx/<slot>/type".
std::optional<int> fxTypeSlot(const QString& address);

// Whether a file's "values" hold an address only X32-family consoles have:
// such a file without a console model is not an X Air file.
bool holdsX32Values(const QJsonObject& values);

// The source indices a routing group of this model may select
// (ValueCheck::RoutingUsable); an empty lookup brings back the X Air tables.
using RoutingUsable = ValueCheck::RoutingUsable;
void setRoutingUsable(RoutingUsable lookup);

} // namespace StateFile
