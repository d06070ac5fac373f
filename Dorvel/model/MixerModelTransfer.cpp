// Transfers: the connection identity a run of program writes was decided
// for, its acceptance test, and the paced writer every such run uses.
#include "model/MixerModel.h"

#include <QPointer>

MixerModel::TransferContext MixerModel::transferContext(TaskToken task) const
{
    return TransferContext { session_, syncGen_.peek(), transferEpoch_, host_.peek(), std::move(task) };
}

bool MixerModel::acceptsTransfer(const TransferContext& context) const
{
    return status_.peek() == Status::connected && !sceneLoading_.peek() && session_ == context.session
        && syncGen_.peek() == context.sync && transferEpoch_ == context.epoch && host_.peek() == context.host
        && !context.task.cancelled();
}

GuiTask<bool> MixerModel::pacedWrite(TransferItems items, TransferContext context, std::function<bool()> valid)
{
    // The model may go away during a pause; every step re-checks it.
    const QPointer<MixerModel> self(this);
    const auto holds = [&] { return self && self->acceptsTransfer(context) && (!valid || valid()); };
    for (size_t k = 0; k < items.size(); ++k) {
        if (!holds())
            co_return false;
        const auto& [address, value] = items[k];
        // Never write an address the console has not reported.
        if (!self->box(address).peek())
            co_return false;
        self->programmaticWrite(address, value);
        if ((k + 1) % pacedBurst == 0)
            co_await pause(context.task, pacedPause);
    }
    co_return holds();
}
