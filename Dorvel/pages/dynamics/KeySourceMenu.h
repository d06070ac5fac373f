#pragma once

#include "controls/shared/DorTypedSelect.h"

#include <QList>
#include <QPointer>
#include <utility>

class MixerModel;
struct MixerProfile;

// The drop-down choosing the key (side-chain) source of a gate or
// compressor: the console's key sources that this model can use, labelled
// "Self", "Ch 01", "Bus 1". Choosing one writes its index (a program
// write); disabled until the address is reported, while the console is not
// connected and while a scene loads.
class KeySourceMenu : public DorTypedSelect {
    Q_OBJECT
public:
    KeySourceMenu(MixerModel& model, QString address, QWidget* parent = nullptr);

    // The label a key-source name is shown with.
    static QString label(const QString& name);
    // The (index, label) choices a console model offers, in index order.
    static QList<std::pair<int, QString>> choices(const MixerProfile& profile);

    const QString& address() const { return address_; }
    void choose(int index);

private:
    QPointer<MixerModel> model_;
    QString address_;
};
