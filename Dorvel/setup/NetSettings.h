#pragma once

#include "osc/OSC.h"
#include "setup/NetDraft.h"
#include "xair/XR18Prefs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class MixerModel;

// One network block of an X Air console (its own access point, its Wi-Fi
// client or its wired port), apart from any view: the console's values read
// as a draft, the checks of a draft, the writes that would make the
// console's values the draft's, and the send. The network tab hands its
// draft here and shows what comes back.
class NetSettings {
public:
    // One write of a send: the address, the value and a line for the user.
    struct Change {
        QString address;
        OSC::Arg value;
        QString text;
        friend bool operator==(const Change&, const Change&) = default;
    };
    // Why a draft is not sent.
    enum class Refusal {
        notConnected,
        loading,     // a scene or preset load is running
        notReceived, // some value of the block has not arrived
        problems,    // the draft breaks a rule (see problems)
    };
    // What a send did: the writes, in order, then "/-action/updnet"; or,
    // refused, nothing at all.
    struct Applied {
        std::optional<Refusal> refused;
        std::vector<Change> writes;
    };

    NetSettings(MixerModel& model, XR18Prefs::Net net) : model_(model), net_(net) {}

    XR18Prefs::Net net() const { return net_; }
    // The console's values of the block; none while any is missing.
    std::optional<NetDraft> current() const { return current(model_, net_); }
    // Why `draft` cannot be sent now; none: it can.
    std::optional<Refusal> refusal(const NetDraft& draft) const;
    // Writes what differs through the model's write path, then makes the
    // console take the block up ("/-action/updnet") even when nothing
    // differs; nothing while refused.
    Applied apply(const NetDraft& draft) const;

    // ---- the rules (pure, or observed reads of the model's cells) ----------
    // The four numbers 0…255 of a dotted IPv4 text; none unless the text
    // (spaces and tabs trimmed at both ends) is exactly four such parts.
    static std::optional<QList<int>> octets(const QString& text);
    // "IP Address", "Subnet Mask", "Gateway": the label of IP setting `k`.
    static QString ipLabel(int k);
    static std::optional<NetDraft> current(MixerModel& model, XR18Prefs::Net net);
    // The draft as the block takes an edit: a Wi-Fi name longer than the
    // console keeps is cut to its first ssidMax characters.
    static NetDraft fitted(XR18Prefs::Net net, NetDraft draft);
    // Whether the IP settings are used with the draft's mode.
    static bool needsIP(XR18Prefs::Net net, const NetDraft& draft);
    // The line under the password; none for an open network.
    static std::optional<QString> keyHint(const NetDraft& draft);
    // What blocks a send, in order; empty: the draft may be sent.
    static QStringList problems(XR18Prefs::Net net, const NetDraft& draft);
    // Advice that never blocks.
    static QStringList warnings(XR18Prefs::Net net, const NetDraft& draft);
    // The writes of a send, in order; empty while the console's values are missing.
    static std::vector<Change> diff(XR18Prefs::Net net, const NetDraft& draft, const std::optional<NetDraft>& current);
    // Their lines, each once.
    static QStringList changes(const std::vector<Change>& diff);

private:
    MixerModel& model_;
    XR18Prefs::Net net_;
};
