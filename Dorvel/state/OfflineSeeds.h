#pragma once

#include "console/MixerProfile.h"
#include "osc/OSC.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

// What an offline session loads into its simulated console on top of the
// simulator's own defaults, in application addresses. Pure functions.
namespace OfflineSeeds {

using Values = QHash<QString, OSC::Arg>;

// The demo starts with automix off: both groups and every input channel.
Values demo(const MixerProfile& profile);

// A blank document: every fader down and every name empty, each input
// channel fed by its own input, every headamp at 0 dB with 48 V off; each
// value on the console's stored grid.
Values blank(const MixerProfile& profile);

// The addresses a state file holds on this profile: the full sync list and
// the tool addresses beyond it (`tools`), none beginning with "/-".
QSet<QString> stateAddresses(const MixerProfile& profile, const QStringList& tools);

// The values of a state file's "values" object that a console of this
// profile would take: the same screening a load applies (records that do not
// decode, addresses outside `allowed` that are no FX parameter, "/-"
// addresses and values the console cannot hold are dropped).
Values screened(const QJsonObject& values, const QSet<QString>& allowed, const MixerProfile& profile);

// The addresses an opened document leaves unanswered: every sync, tool and
// FX parameter address of the profile that the document does not hold
// ("/-" addresses are always answered).
QSet<QString> silent(const MixerProfile& profile, const QStringList& tools, const Values& held);

} // namespace OfflineSeeds
