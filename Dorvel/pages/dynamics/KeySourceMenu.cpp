/*
 * Ties a typed drop-down to one integer parameter of the mixer model. The getter handed to the
 * base reads the parameter's box, and a pick goes through choose(), which writes the index to the
 * same address. Whether the value is available and the menu enabled is asked of the model through
 * callbacks rather than stored here. A write the model turns down ends in a refusal tip on the
 * menu.
 */
#include "pages/dynamics/KeySourceMenu.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"

#include <algorithm>
#include <cstdint>

KeySourceMenu::KeySourceMenu(MixerModel& model, QString address, QWidget* parent)
    : DorTypedSelect(QString(),
                     std::function<int()>([m = &model, address] {
                         // An empty box or a value that is not an integer reads as 0. The clamp
                         // comes before the cast, so a 64-bit number outside int's range lands on
                         // the nearest limit.
                         const ParamBox::Value& v = m->box(address).v();
                         const std::optional<int64_t> i = v ? v->asInt() : std::nullopt;
                         return i ? int(std::clamp<int64_t>(*i, INT32_MIN, INT32_MAX)) : 0;
                     }),
                     std::function<void(const int&)>([this](const int& v) { choose(v); }), choices(model.profile()),
                     parent)
    , model_(&model)
    , address_(std::move(address))
{
    setFaceHeight(28);
    setFontSize(13);
    setValueAvailable([this] { return model_ && model_->known(address_); });
    setEnabledWhen([this] {
        return model_ && model_->known(address_) && model_->status() == MixerModel::Status::connected
            && !model_->sceneLoading();
    });
    EditRefusalTip::tellOnRefusedPress(this, model, [this] { return !active(); });
}

QString KeySourceMenu::label(const QString& name)
{
    if (name == QLatin1String("SELF"))
        return QStringLiteral("Self");
    if (name.startsWith(QLatin1String("Ch")))
        return QStringLiteral("Ch ") + name.mid(2);
    if (name.startsWith(QLatin1String("Bus")))
        return QStringLiteral("Bus ") + name.mid(3);
    return name;
}

QList<std::pair<int, QString>> KeySourceMenu::choices(const MixerProfile& profile)
{
    QList<std::pair<int, QString>> out;
    const QStringList names = profile.keySources();
    // The number kept is the position in the profile's full list, because that is what choose()
    // writes. A source that is left out therefore leaves a gap and does not shift the ones after
    // it.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (profile.keySourceUsable(i))
            out.append({ int(i), label(names[i]) });
    return out;
}

void KeySourceMenu::choose(int index)
{
    if (model_ && !model_->programmaticWrite(address_, OSC::Arg::i(index)))
        EditRefusalTip::tell(this, *model_);
}
