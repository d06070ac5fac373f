#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct MixerProfile;

// The output routing of an X Air console: the groups of outputs whose
// source (and, for some, tap) the In/Out sheet chooses, their source tables
// and addresses, and the display texts of source names.
namespace IORouting {

// The source tables. A "/src" value indexes its group's table; a "/pos"
// value indexes `positions`.
// Ch01…Ch16, AuxL/R, Fx1L…Fx4R, Bus1…6, Send1…4, L, R, U01…U18 (56).
const QStringList& auxSources();
// The first 38 of auxSources: every source but the USB returns.
const QStringList& usbSources();
// U01…U18: the choices of a channel's USB return source.
const QStringList& chReturnSources();
// LR, MON, U0102 … U1718 (11).
const QStringList& mainSources();
// AIN, AIN+M, IN, IN+M, PREEQ, PREEQ+M, POSTEQ, POSTEQ+M, PRE, PRE+M, POST.
const QStringList& positions();

struct Group {
    QString id;    // "usb", "p16", "aux", "main": the address's second element
    QString title; // "USB Sends", "Ultranet", "Aux Out", "Main/Phones"
    int count = 0; // outputs 1…count
    QStringList sources; // what a "/src" value indexes
    bool hasPos = false; // each output also has a tap ("/pos")
    QList<int> usable;   // indices into sources this model can deliver, ascending

    // Display name of output n: "Aux 1", "Main"/"Phones", "P16 01", "USB 01".
    QString label(int n) const;

    friend bool operator==(const Group&, const Group&) = default;
};

// The groups this console has, in order: USB sends (with USB audio),
// Ultranet (when present), the aux outputs and the two main/phones outputs.
std::vector<Group> groups(const MixerProfile& profile);

// Indices of a list laid out like auxSources (or a prefix of it) that this
// model can deliver: its channels, FX return pairs, buses, FX sends and USB
// channels; aux in and main left/right always.
QList<int> usableAuxSources(const MixerProfile& profile, const QStringList& sources);
// LR and MON, then each USB pair the model's USB channels cover.
QList<int> usableMainSources(const MixerProfile& profile);

// "/routing/<id>/NN/src" and "/routing/<id>/NN/pos", NN in two digits.
QString src(const QString& id, int n);
QString pos(const QString& id, int n);
inline QString src(const Group& group, int n) { return src(group.id, n); }
inline QString pos(const Group& group, int n) { return pos(group.id, n); }

// Per group and output the source then (with a tap) the tap address; then,
// with USB audio, each channel's USB return source "/ch/NN/config/rtnsrc".
QStringList addresses(const MixerProfile& profile);

// The display text of a source name: Ch07 → "Ch 07", U0102 → "USB 1/2",
// Send3 → "FX Send 3", MON → "Monitor"; names no rule knows stay as they are.
QString pretty(const QString& name);
// A short column head: "Off" for any case of OFF, a trailing number in two
// digits (IN 5 → 05), else the name.
QString columnLabel(const QString& name);

} // namespace IORouting
