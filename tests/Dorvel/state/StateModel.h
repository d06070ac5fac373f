#pragma once

#include "Dorvel/model/RecordingModel.h"
#include "FakeStateDialogs.h"

#include "state/StateCommands.h"

// A recorded model for the state file commands: scripted dialogs, a driven
// task timer, and a console identity of the test's choosing.
class StateModel : public RecordingModel {
protected:
    // Connects the model to a console with this identity (values heard
    // before are blanked by the sync, as with a real console).
    void identify(const QString& name, const QString& model)
    {
        const MixerInfo info { QStringLiteral("127.0.0.1"), 10024, name, model, QStringLiteral("4.0") };
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        m->handleStatus(MixerModel::Status::syncing, info);
        m->handleStatus(MixerModel::Status::connected, info);
        rec = RecordingLinkPort::Record {};
    }

    // A load still transferring when the test ends runs out here, while
    // the model and the dialogs still exist.
    void TearDown() override { timer.advance(60); }

    StateCommandContext commands() { return StateCommandContext { dialogs, offline, &timer }; }

    FakeStateDialogs dialogs;
    StateOffline offline;
    ManualTaskTimer timer { clock };
};
