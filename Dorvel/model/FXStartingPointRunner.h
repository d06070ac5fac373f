#pragma once

#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "presets/DorFXPreset.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

// Runs FX starting points for the views that ask for them. It lives beside
// the model (a child of it), so an apply goes on to its end when the picker
// that started it closes, and the result still arrives. GUI thread only.
class FXStartingPointRunner : public QObject {
    Q_OBJECT
public:
    // The model's runner, made on first use.
    static FXStartingPointRunner& of(MixerModel& model);

    explicit FXStartingPointRunner(MixerModel& model);

    // Starts MixerModel::applyFXStartingPoint on the context's task. A
    // request for a slot that already runs one is refused by the model
    // and ends at once. `finished` reports the result line.
    void start(const DorFXPreset& preset, int slot, double bpm, const MixerModel::TransferContext& context,
               int revision);
    bool running(int slot) const { return running_.contains(slot); }
    // Cancels the slot's apply; it ends after its next pause with the
    // stage's short line.
    void cancel(int slot);

Q_SIGNALS:
    void finished(int slot, const QString& text);

private:
    struct Run {
        uint64_t id = 0;
        TaskToken token;
    };
    QPointer<MixerModel> model_;
    QHash<int, Run> running_;
    uint64_t nextId_ = 0;
};
