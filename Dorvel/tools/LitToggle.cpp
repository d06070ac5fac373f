/*
 * Ties a single lit key to an on/off address: a closure decides whether it is lit, a click asks
 * the model to toggle, and refresh sets the dimming.
 */
#include "tools/LitToggle.h"

#include "controls/EditRefusalTip.h"
#include "controls/shared/PlainTip.h"
#include "model/MixerModel.h"

LitToggle::LitToggle(MixerModel& model, const QString& title, QString address, const LitKey::Glow& glow,
                     qreal height, QWidget* parent)
    : LitKey(title,
             [m = QPointer<MixerModel>(&model), address] {
                 // Uses its own captured pointer and address, since model_ and address_ are not
                 // yet constructed while the LitKey base is.
                 return m && m->known(address) && m->i(address) != 0;
             },
             glow, height, 11, 1, 0, parent)
    , model_(&model)
    , address_(std::move(address))
    , watch_(this, [this] { refresh(); })
{
    setToolTip(PlainTip::of(address_));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_ && !model_->toggle(address_))
            EditRefusalTip::tell(this, *model_);
    });
    refresh();
}

void LitToggle::refresh()
{
    ObservationScope scope(watch_);
    setFaceOpacity(model_ && model_->known(address_) ? 1.0 : 0.45);
}
