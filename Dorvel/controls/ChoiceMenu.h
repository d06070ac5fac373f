#pragma once

#include "controls/shared/DorTypedSelect.h"

#include <QPointer>
#include <QStringList>

class MixerModel;

// A drop-down bound to an integer address whose value is an index into a
// list of item names (a gate mode, a source, an FX type). Choosing writes
// the index as a program write: not undoable, and it drops an undo entry
// that covers the address. Disabled until the address has a value, while
// the console is not connected and while a scene loads.
class ChoiceMenu : public DorTypedSelect {
    Q_OBJECT
public:
    // `items` are shown unchanged (callers translate); the face is `width`
    // wide and 24 points high with 12 pt text.
    ChoiceMenu(MixerModel& model, QString address, QStringList items, double width, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    // The selected index: the cell's integer view, 0 without one.
    int index() const;
    void choose(int index);

private:
    QPointer<MixerModel> model_;
    QString address_;
};
