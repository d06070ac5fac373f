/*
 * Binds a drop-down to one integer console address: the base class receives a getter, a setter,
 * the option list and two gates, all as closures over that address. They hold the model through a
 * QPointer, so they answer 0 or false once it is gone. The number written is an item's index in
 * the full list, even when `only` reorders or narrows what is offered.
 */
#include "tools/EnumMenu.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"

#include <QPointer>

namespace {

QList<std::pair<int, QString>> enumMenuOptions(const QStringList& items,
                                               const std::function<QString(const QString&)>& pretty,
                                               const std::optional<QList<int>>& only)
{
    QList<std::pair<int, QString>> out;
    for (int i : EnumMenu::offeredIndices(int(items.size()), only))
        out.append({ i, pretty ? pretty(items[i]) : items[i] });
    return out;
}

} // namespace

EnumMenu::EnumMenu(MixerModel& model, QString address, QStringList items, qreal width,
                   std::function<QString(const QString&)> pretty, std::optional<QList<int>> only, QWidget* parent)
    : DorTypedSelect(QString(), std::function<int()>([m = QPointer<MixerModel>(&model), address] {
                         // 0 is also a real item index, so this fallback cannot signal a missing
                         // value; the setValueAvailable closure below carries that.
                         return m ? m->i(address) : 0;
                     }),
                     std::function<void(const int&)>([this, m = QPointer<MixerModel>(&model), address](const int& v) {
                         if (m && !m->programmaticWrite(address, OSC::Arg::i(v)))
                             EditRefusalTip::tell(this, *m);
                     }),
                     enumMenuOptions(items, pretty, only), parent)
    , address_(address)
{
    setFaceWidth(width);
    setFaceHeight(26);
    setFontSize(12);
    QPointer<MixerModel> m(&model);
    setValueAvailable(std::function<bool()>([m, address] { return m && m->known(address); }));
    setEnabledWhen([m, address] {
        return m && m->known(address) && m->status() == MixerModel::Status::connected && !m->sceneLoading();
    });
    EditRefusalTip::tellOnRefusedPress(this, model, [this] { return !active(); });
}

// With count 4, `only` = {3, 1, 7} gives {3, 1}: the order is kept and 7 is dropped, so
// enumMenuOptions can index `items` with every result. A present but empty list offers nothing,
// while nullopt offers everything.
QList<int> EnumMenu::offeredIndices(int count, const std::optional<QList<int>>& only)
{
    QList<int> out;
    if (!only) {
        for (int i = 0; i < count; ++i)
            out << i;
        return out;
    }
    for (int i : *only) {
        if (i >= 0 && i < count)
            out << i;
    }
    return out;
}
