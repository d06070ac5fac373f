/*
 * Ties a lamp key to one model address: the lit test reads the value when asked, a click asks the
 * model to toggle it, and a refused toggle shows a tip at the key.
 */
#include "pages/dynamics/DynToggle.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"

#include <cmath>

DynToggle::DynToggle(MixerModel& model, const QString& title, QString address, const QColor& tint, double width,
                     double height, QWidget* parent)
    : GraphLampKey(title, {}, tint, height, 13, parent)
    , model_(model)
    , address_(std::move(address))
    , state_(this, [this] { refresh(); })
{
    setFixedSize(int(std::ceil(width)), int(std::ceil(height)));
    setLit([this] { return model_.known(address_) && model_.i(address_) != 0; });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!model_.toggle(address_))
            EditRefusalTip::tell(this, model_);
    });
    refresh();
}

void DynToggle::refresh()
{
    bool isKnown = false;
    {
        // Reading inside the scope makes state_ call refresh() again once the address becomes
        // known, which is how the key gets enabled.
        ObservationScope scope(state_);
        isKnown = model_.known(address_);
    }
    setEnabled(isKnown);
    setFaceOpacity(isKnown ? 1.0 : 0.5);
}
