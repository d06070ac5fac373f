#include "controls/ChoiceMenu.h"

#include "model/MixerModel.h"

namespace {

std::vector<DorSelect::Option> numbered(const QStringList& items)
{
    std::vector<DorSelect::Option> options;
    options.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        options.emplace_back(QVariant(int(i)), items[i]);
    return options;
}

} // namespace

ChoiceMenu::ChoiceMenu(MixerModel& model, QString address, QStringList items, double width, QWidget* parent)
    : DorSelect(QString(),
                Binding { [this] { return QVariant(index()); }, [this](const QVariant& v) { choose(v.toInt()); } },
                numbered(items), Style { width, 24, 12 }, parent)
    , model_(&model)
    , address_(std::move(address))
{
    setValueAvailable([this] { return model_ && model_->known(address_); });
    setEnabledWhen([this] {
        return model_ && model_->known(address_) && model_->status() == MixerModel::Status::connected
            && !model_->sceneLoading();
    });
}

int ChoiceMenu::index() const
{
    if (!model_)
        return 0;
    const ParamBox::Value& v = model_->box(address_).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    return n ? int(*n) : 0;
}

void ChoiceMenu::choose(int index)
{
    if (model_)
        model_->programmaticWrite(address_, OSC::Arg::i(index));
}
