#pragma once

#include "assistant/AIRecords.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class MixerModel;

// How a batch of AI proposals is named, grouped, summarised and coloured on
// its card: strips and Korean parameter names instead of raw addresses. Pure
// functions of the proposals and the model's current profile, names and FX
// types; nothing here keeps state, so a card recomputes them on every redraw
// and follows a renamed strip at once.
namespace BatchRules {

// The display identity of an address: `key` groups it (the strip's AI key,
// "fxslot"/"scene"/"headamp" and a number, or the address itself), `num` is
// a short number label (empty when nothing is recognised) and `name` a
// display name (the address itself when nothing is recognised).
struct Who {
    QString key;
    QString num;
    QString name;
    friend bool operator==(const Who&, const Who&) = default;
};
Who who(const QString& address, MixerModel& model);

// The parameter label of a strip-relative suffix ("mix/fader" → 페이더).
QString part(const QString& suffix, MixerModel& model);
// The parameter label of an address.
QString what(const QString& address, MixerModel& model);
// Strip text, " · ", parameter text; the address itself when unknown.
QString label(const QString& address, MixerModel& model);
// The parameter title of one proposal: the part after " · " of its own
// label, else what() of its address.
QString itemTitle(const AIProposal& p, MixerModel& model);

// One group of the kind summary: proposals sharing a parameter title.
struct Kind {
    QString title;
    std::vector<AIProposal> items;
    bool same = false; // two or more items, all with one `after` text
};
std::vector<Kind> kinds(const std::vector<AIProposal>& items, MixerModel& model);

// The "before" values of one kind group in a line ("-10 dB 4곳 · 0 dB (05)").
QString befores(const std::vector<AIProposal>& items, MixerModel& model);
// Tooltip: the reason, and once applied the verification or restore state
// and why a restore is blocked.
QString help(const AIProposal& p);
// Colour of a proposal's new value by its state.
QColor tint(const AIProposal& p);

// The confirmation mark of a list of proposals.
struct Mark {
    QString symbol;
    QColor colour;
    qreal size = 10;
    bool bold = false;
    friend bool operator==(const Mark&, const Mark&) = default;
};
Mark statusMark(const std::vector<AIProposal>& items);

// The three-state include box of a list of proposals. A click calls
// setIncluded(ids, include).
struct TriCheck {
    QString symbol;
    QColor colour;
    QString count;   // "on/all" while only some are in; empty otherwise
    QString tooltip;
    QList<QUuid> ids;
    bool include = true;
    static constexpr qreal symbolSize = 13;
    static constexpr qreal countSize = 9.5;
    friend bool operator==(const TriCheck&, const TriCheck&) = default;
};
TriCheck triCheck(const std::vector<AIProposal>& items);

// A proposal that is neither applied nor included: shown faint, not applied.
inline bool excluded(const AIProposal& p) { return !p.applied && !p.included; }

// A path piece as a plain decimal integer ("03" → 3, "+3" → 3); none when
// it is not a whole number.
std::optional<long long> number(const QString& piece);

} // namespace BatchRules
