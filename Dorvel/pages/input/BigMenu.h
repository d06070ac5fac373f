#pragma once

#include "controls/shared/DorTypedSelect.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class MixerModel;

// The large drop-down of the input pages, bound to an integer address whose
// value is an index into `items` (input source, insert choice...). Only the
// indices `usable` accepts are offered. Choosing writes the index as a
// program write (not undoable). Disabled until the value is known, while the
// console is not connected and while a scene loads.
class BigMenu : public DorTypedSelect {
    Q_OBJECT
public:
    BigMenu(MixerModel& model, QString address, const QStringList& items, std::function<bool(int)> usable,
            double width, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    // The cell's integer value, 0 without one.
    int index() const;
    void choose(int index);

    // (index, name) for every usable index, in order.
    static QList<std::pair<int, QString>> offered(const QStringList& items, const std::function<bool(int)>& usable);

private:
    QPointer<MixerModel> model_;
    QString address_;
};
