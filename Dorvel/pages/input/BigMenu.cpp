/*
 * A drop-down bound to one model parameter, whose options are item positions. The base class reads
 * the choice through index() and reports a pick through choose(), which writes it to the model.
 * Until the parameter is known, the mixer connected and any scene load finished, the menu is
 * disabled, and a press shows why.
 */
#include "pages/input/BigMenu.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"

BigMenu::BigMenu(MixerModel& model, QString address, const QStringList& items, std::function<bool(int)> usable,
                 double width, QWidget* parent)
    : DorTypedSelect(QString(), std::function<int()>([this] { return index(); }),
                     std::function<void(const int&)>([this](const int& v) { choose(v); }), offered(items, usable),
                     parent)
    , model_(&model)
    , address_(std::move(address))
{
    setFaceWidth(width);
    setFaceHeight(30);
    setFontSize(15);
    setValueAvailable([this] { return model_ && model_->known(address_); });
    setEnabledWhen([this] {
        return model_ && model_->known(address_) && model_->status() == MixerModel::Status::connected
            && !model_->sceneLoading();
    });
    EditRefusalTip::tellOnRefusedPress(this, model, [this] { return !active(); });
}

QList<std::pair<int, QString>> BigMenu::offered(const QStringList& items, const std::function<bool(int)>& usable)
{
    QList<std::pair<int, QString>> options;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Keeps the original position as the value: with the second of three items unusable, the
        // options are 0 and 2.
        if (!usable || usable(int(i)))
            options.append({ int(i), items[i] });
    }
    return options;
}

int BigMenu::index() const
{
    if (!model_)
        return 0;
    const ParamBox::Value& v = model_->box(address_).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    // A missing or non-integer value reads as 0.
    return n ? int(*n) : 0;
}

void BigMenu::choose(int index)
{
    if (model_ && !model_->programmaticWrite(address_, OSC::Arg::i(index)))
        EditRefusalTip::tell(this, *model_);
}
