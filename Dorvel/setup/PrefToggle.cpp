/*
 * Shows one console value as an on/off key and asks the model to flip it on a click. The lit test
 * given to the base and the one in refresh() use the same rule, received and not 0, so the face
 * and the accessible text agree. The tracker runs refresh() again when a value read there changes.
 */
#include "setup/PrefToggle.h"

#include "controls/EditRefusalTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "setup/PrefGate.h"

PrefToggle::PrefToggle(MixerModel& model, const QString& title, QString address, const LitKey::Glow& glow,
                       qreal height, qreal fontSize, QWidget* parent)
    : DorToggleFace(title,
                    [m = QPointer<MixerModel>(&model), address] { return m && m->known(address) && m->i(address) != 0; },
                    height, fontSize, fontSize <= 11, parent)
    , model_(&model)
    , address_(std::move(address))
    , glow_(glow)
    , watch_(this, [this] { refresh(); })
{
    setToolTip(address_);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_ && !model_->toggle(address_))
            EditRefusalTip::tell(this, *model_);
    });
    // Disabled while the console cannot take the switch: a press says why.
    EditRefusalTip::tellOnRefusedPress(this, model);
    refresh();
}

void PrefToggle::refresh()
{
    ObservationScope scope(watch_);
    setEnabled(PrefGate::open(model_, address_));
    const bool lit = model_ && model_->known(address_) && model_->i(address_) != 0;
    setAccessibleDescription(L10n::text(lit ? QStringLiteral("켜짐") : QStringLiteral("꺼짐")));
}
