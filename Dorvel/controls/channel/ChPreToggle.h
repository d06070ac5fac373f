#pragma once

#include "controls/channel/ChLampKey.h"

#include <QString>

// The "PRE" lamp key of a pre/post position (0 is PRE, anything else
// POST): lit at PRE; a click flips the position. It waits for the console's
// value before it takes clicks, since flipping an unknown position would
// be a guess.
class ChPreToggle : public ChLampKey {
    Q_OBJECT
public:
    // `what` is the already translated name of what the position belongs to.
    ChPreToggle(MixerModel& model, QString address, QString what, QWidget* parent = nullptr);

    bool pre() const { return pre_; }
    // The help text as shown now.
    QString help() const { return toolTip(); }

protected:
    void refresh() override;

private:
    QString address_;
    QString what_;
    bool known_ = false;
    bool pre_ = false;
};
