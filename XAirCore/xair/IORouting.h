#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct MixerProfile;

// The output routing of an X Air console: the groups of outputs whose
// source (and, for some, tap) the In/Out sheet chooses, and their addresses.
namespace IORouting {

struct Group {
    QString id;    // "usb", "p16", "aux", "main": the address's second element
    QString title; // "USB Sends", "Ultranet", "Aux Out", "Main/Phones"
    int count = 0; // outputs 1…count
    bool hasPos = false; // each output also has a tap ("/pos")

    friend bool operator==(const Group&, const Group&) = default;
};

// The groups this console has, in order: USB sends (with USB audio),
// Ultranet (when present), the aux outputs and the two main/phones outputs.
std::vector<Group> groups(const MixerProfile& profile);

// "/routing/<id>/NN/src" and "/routing/<id>/NN/pos", NN in two digits.
QString src(const QString& id, int n);
QString pos(const QString& id, int n);

// Per group and output the source then (with a tap) the tap address; then,
// with USB audio, each channel's USB return source "/ch/NN/config/rtnsrc".
QStringList addresses(const MixerProfile& profile);

} // namespace IORouting
