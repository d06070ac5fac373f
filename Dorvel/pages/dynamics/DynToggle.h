#pragma once

#include "controls/graph/GraphLampKey.h"

class MixerModel;

// A lamp key bound to an integer on/off address: lit while the console
// holds a value other than 0, a click flips it (a program write, not
// undoable). Until the console has reported the address the key is
// disabled and drawn at half opacity.
class DynToggle : public GraphLampKey {
    Q_OBJECT
public:
    DynToggle(MixerModel& model, const QString& title, QString address, const QColor& tint, double width,
              double height, QWidget* parent = nullptr);

    const QString& address() const { return address_; }

private:
    void refresh();

    MixerModel& model_;
    QString address_;
    ObservationTracker state_;
};
