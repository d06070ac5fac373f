/*
 * Builds a drop-down whose reads, writes and enabled state run through lambdas holding a guarded
 * model pointer and a copy of the address. The base class calls them, so no refresh method is
 * needed here. A write the model turns down shows the refusal tip on the menu.
 */
#include "setup/PrefMenu.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"
#include "setup/PrefGate.h"
#include "setup/Segments.h"

#include <QPointer>

PrefMenu::PrefMenu(MixerModel& model, QString address, const QStringList& items, qreal width, QWidget* parent)
    : DorTypedSelect(QString(), std::function<int()>([m = QPointer<MixerModel>(&model), address] {
                         return m ? m->i(address) : 0;
                     }),
                     std::function<void(const int&)>([this, m = QPointer<MixerModel>(&model), address](const int& v) {
                         if (m && !m->programmaticWrite(address, OSC::Arg::i(v)))
                             EditRefusalTip::tell(this, *m);
                     }),
                     Segments::indexed(items), parent)
    , address_(address)
{
    setFaceWidth(width);
    setFaceHeight(28);
    setFontSize(12);
    QPointer<MixerModel> m(&model);
    // Kept apart from the gate below: a received value still counts as available while the menu is
    // shut.
    setValueAvailable(std::function<bool()>([m, address] { return m && m->known(address); }));
    setEnabledWhen([m, address] { return PrefGate::open(m.data(), address); });
    EditRefusalTip::tellOnRefusedPress(this, model, [this] { return !active(); });
    setToolTip(address);
}
