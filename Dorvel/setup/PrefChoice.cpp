/*
 * Binds a segmented control to one console value by index. The base class reads the selection
 * through a getter and reports presses to choose(), which checks the console's state and then
 * hands the index to the owner or writes it. refresh() reads the gate inside an observation scope,
 * so the enabled state follows the model.
 */
#include "setup/PrefChoice.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"
#include "setup/PrefGate.h"
#include "setup/Segments.h"

PrefChoice::PrefChoice(MixerModel& model, QString address, const QStringList& names, std::function<void(int)> confirm,
                       QWidget* parent)
    : DorSegment(QString(), std::function<int()>([m = QPointer<MixerModel>(&model), address] {
                     // The lambda copies the address while the base is built, before address_
                     // moves it out of the parameter.
                     return m ? m->i(address) : 0;
                 }),
                 std::function<void(const int&)>([this](const int& i) { choose(i); }), Segments::indexed(names),
                 parent)
    , model_(&model)
    , address_(std::move(address))
    , confirm_(std::move(confirm))
    , watch_(this, [this] { refresh(); })
{
    setToolTip(address_);
    // Disabled while the console cannot take the choice: a press says why.
    EditRefusalTip::tellOnRefusedPress(this, model);
    refresh();
}

void PrefChoice::choose(int index)
{
    // A choice made in a race with the console's state is dropped here.
    if (!model_ || !model_->known(address_))
        return;
    if (model_->status() != MixerModel::Status::connected || model_->sceneLoading()) {
        EditRefusalTip::tell(this, *model_);
        return;
    }
    // Pressing the segment already chosen neither asks nor writes.
    if (index == model_->i(address_))
        return;
    if (confirm_) {
        confirm_(index);
        return;
    }
    if (!model_->programmaticWrite(address_, OSC::Arg::i(index)))
        EditRefusalTip::tell(this, *model_);
}

void PrefChoice::refresh()
{
    ObservationScope scope(watch_);
    setEnabled(PrefGate::open(model_, address_));
}
