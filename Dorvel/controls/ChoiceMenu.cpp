/*
 * Binds a drop-down to one console parameter whose value is the position of the chosen item.
 * index() reads that value for display, and choose() sends a new one.
 */
#include "controls/ChoiceMenu.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"

namespace {

QList<std::pair<int, QString>> numbered(const QStringList& items)
{
    QList<std::pair<int, QString>> options;
    options.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        options.append({ int(i), items[i] });
    return options;
}

} // namespace

ChoiceMenu::ChoiceMenu(MixerModel& model, QString address, QStringList items, double width, QWidget* parent)
    : DorTypedSelect(QString(), std::function<int()>([this] { return index(); }),
                     std::function<void(const int&)>([this](const int& v) { choose(v); }), numbered(items), parent)
    , model_(&model)
    , address_(std::move(address))
{
    setFaceWidth(width);
    setFaceHeight(24);
    setValueAvailable([this] { return model_ && model_->known(address_); });
    // Stricter than the availability above: while a scene loads, the value still shows but cannot
    // be changed.
    setEnabledWhen([this] {
        return model_ && model_->known(address_) && model_->status() == MixerModel::Status::connected
            && !model_->sceneLoading();
    });
    // Closed while the console cannot take a choice: a press says why.
    EditRefusalTip::tellOnRefusedPress(this, model, [this] { return !active(); });
}

int ChoiceMenu::index() const
{
    if (!model_)
        return 0;
    const ParamBox::Value& v = model_->box(address_).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    // A missing or non-integer value also gives 0, the first item; the availability check tells
    // the two apart.
    return n ? int(*n) : 0;
}

void ChoiceMenu::choose(int index)
{
    if (model_ && !model_->programmaticWrite(address_, OSC::Arg::i(index)))
        EditRefusalTip::tell(this, *model_);
}
