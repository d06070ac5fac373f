#pragma once

#include "WaitFor.h"

#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"

#include <QSet>

// A model's connection status by its name, for a failure line.
inline const char* modelStatusName(MixerModel::Status status)
{
    switch (status) {
    case MixerModel::Status::off:
        return "off";
    case MixerModel::Status::connecting:
        return "connecting";
    case MixerModel::Status::syncing:
        return "syncing";
    case MixerModel::Status::connected:
        return "connected";
    case MixerModel::Status::lost:
        return "lost";
    }
    return "unknown";
}

// Waits until the model is connected, no scene loads and it holds every value
// of the full sync. On a loaded machine the console's answers can overflow
// the socket buffer; the link then ends the sync with those reads missing and
// fetches them slowly in the background, so a test that wrote right away
// would meet a value that is still unknown (and a refused write). Missing
// reads are asked again here at the link's paced ask rate instead.
inline Waited waitSynced(MixerModel& m)
{
    QSet<QString> asked;
    return waitFor([&] {
        if (m.status() != MixerModel::Status::connected || m.sceneLoading())
            return false;
        const QStringList missing = m.missing();
        if (missing.isEmpty())
            return true;
        QStringList fresh;
        for (const QString& address : missing) {
            if (!asked.contains(address)) {
                asked.insert(address);
                fresh << address;
            }
        }
        if (MixerLinkPort* link = m.link(); link && !fresh.isEmpty())
            link->ask(fresh);
        return false;
    });
}
