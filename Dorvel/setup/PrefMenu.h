#pragma once

#include "controls/shared/DorTypedSelect.h"

class MixerModel;

// A drop-down choice by index bound to one console preference: entry i of
// `items` writes i at once (a programmatic write). Reads "읽는 중…" and
// does not open until the value arrives; shut while the console is not
// connected and while a scene loads.
class PrefMenu : public DorTypedSelect {
    Q_OBJECT
public:
    PrefMenu(MixerModel& model, QString address, const QStringList& items, qreal width, QWidget* parent = nullptr);

    const QString& address() const { return address_; }

private:
    QString address_;
};
