#pragma once

#include "state/StateOffline.h"
#include "model/ChannelAliases.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class MixerModel;

// What a state file holds of the model: which addresses, their value
// records, the console identity and the app-side strip names.
namespace StateCapture {

// The addresses a state file covers on the model's profile: the full sync
// list with the FX parameters of every slot's current type, then the tool
// addresses the sync leaves out; none beginning with "/-", no repeats.
QStringList stateAddresses(MixerModel& model);
// Address → value record for every covered address that holds a value
// (creates the cells it looks up). Empty: nothing to save.
QJsonObject stateValues(MixerModel& model);

// The whole document: identity (the offline document's own record while
// one runs), values and, on the X32 family, the aliases as the model
// binds them (MixerModel::aliasDocument).
QJsonObject stateDocument(const MixerModel& model, const QJsonObject& values, const StateOffline& offline,
                          const QDateTime& savedAt);
// Writes the document atomically (a failed write leaves an existing file
// as it was) and hands a saved file to a running offline document. The
// error's description on failure.
std::optional<QString> writeStateFile(MixerModel& model, const QJsonObject& values, const QString& path,
                                      const StateOffline& offline);

} // namespace StateCapture
