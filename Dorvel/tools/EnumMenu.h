#pragma once

#include "controls/shared/DorTypedSelect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MixerModel;

// A drop-down for an integer console address (a source, a mode, a tap): the
// position of an item in `items` is the value written. `only` narrows and
// orders the items offered. Until the console's value arrives the face
// reads "읽는 중…" and the menu does not open; it also stays shut while the
// console is not connected or a scene loads. A choice is a programmatic
// (not undoable) write.
class EnumMenu : public DorTypedSelect {
    Q_OBJECT
public:
    EnumMenu(MixerModel& model, QString address, QStringList items, qreal width,
             std::function<QString(const QString&)> pretty = {}, std::optional<QList<int>> only = std::nullopt,
             QWidget* parent = nullptr);

    // The indices offered: `only` in its order (or every index), without
    // those outside `count` items.
    static QList<int> offeredIndices(int count, const std::optional<QList<int>>& only);

    const QString& address() const { return address_; }

private:
    QString address_;
};
