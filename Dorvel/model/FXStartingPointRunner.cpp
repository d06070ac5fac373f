/*
 * Wraps the model's starting-point coroutine in a QObject that tracks one run per slot. start
 * enters the run, the callback removes it and emits finished, and cancel only signals the token,
 * so running stays true until the task has ended.
 */
#include "model/FXStartingPointRunner.h"

namespace {
const char* const runnerName = "dorvel.fxStartingPoints";
}

FXStartingPointRunner& FXStartingPointRunner::of(MixerModel& model)
{
    if (auto* runner = model.findChild<FXStartingPointRunner*>(QLatin1String(runnerName), Qt::FindDirectChildrenOnly))
        return *runner;
    return *new FXStartingPointRunner(model);
}

FXStartingPointRunner::FXStartingPointRunner(MixerModel& model) : QObject(&model), model_(&model)
{
    setObjectName(QLatin1String(runnerName));
}

void FXStartingPointRunner::start(const DorFXPreset& preset, int slot, double bpm,
                                  const MixerModel::TransferContext& context, int revision)
{
    if (!model_)
        return;
    // Only the first request of a slot is tracked; a second one is turned
    // away by the model without writing.
    const uint64_t id = ++nextId_;
    // Entered before startTask, which may call back before it returns; inserting afterwards would
    // leave the slot marked as running.
    if (!running_.contains(slot))
        running_.insert(slot, Run { id, context.task });
    const QPointer<FXStartingPointRunner> self(this);
    startTask(model_->applyFXStartingPoint(preset, slot, bpm, context, revision), [self, slot, id](QString text) {
        if (!self)
            return;
        // If run 1 holds the slot and request 2 is refused, request 2 finds id 1 here and leaves
        // the entry, so cancel still reaches run 1.
        const auto it = self->running_.constFind(slot);
        if (it != self->running_.constEnd() && it->id == id)
            self->running_.remove(slot);
        Q_EMIT self->finished(slot, text);
    });
}

void FXStartingPointRunner::cancel(int slot)
{
    const auto it = running_.find(slot);
    if (it != running_.end())
        it->token.cancel();
}
