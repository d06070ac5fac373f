/*
 * Builds one key per name, each lit by its own closure that compares the console value with the
 * key's index. One tracker serves the whole row: refresh reads whether the value is known and dims
 * or restores the keys together.
 */
#include "tools/LitPair.h"

#include "controls/EditRefusalTip.h"
#include "controls/shared/LitKey.h"
#include "controls/shared/PlainTip.h"
#include "model/MixerModel.h"

#include <QHBoxLayout>

LitPair::LitPair(MixerModel& model, QString address, const QStringList& names, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , address_(std::move(address))
    , watch_(this, [this] { refresh(); })
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int i = 0; i < int(names.size()); ++i) {
        // A value outside 0 to names.size() - 1 matches no index, so the row then shows no lit
        // key.
        auto* key = new LitKey(
            names[i],
            [m = model_, a = address_, i] { return m && m->known(a) && m->i(a) == i; }, LitKey::amber, 32, 12, 1,
            0, this);
        key->setToolTip(PlainTip::of(address_));
        connect(key, &QAbstractButton::clicked, this, [this, i, key] {
            if (model_ && !model_->programmaticWrite(address_, OSC::Arg::i(i)))
                EditRefusalTip::tell(key, *model_);
        });
        row->addWidget(key, 0, Qt::AlignVCenter);
        keys_ << key;
    }
    setToolTip(PlainTip::of(address_));
    // Comes after the loop because it fades the keys gathered in keys_.
    refresh();
}

void LitPair::refresh()
{
    ObservationScope scope(watch_);
    const qreal opacity = model_ && model_->known(address_) ? 1.0 : 0.45;
    for (LitKey* key : keys_)
        key->setFaceOpacity(opacity);
}
