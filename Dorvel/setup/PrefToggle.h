#pragma once

#include "controls/shared/DorToggleFace.h"
#include "controls/shared/LitKey.h"
#include "observation/Observation.h"

#include <QPointer>

class MixerModel;

// An on/off switch of a Setup tab bound to one console preference: lit
// while the value is received and not 0; a press toggles it (a programmatic
// write). Disabled until the value arrives, while the console is not
// connected and while a scene loads. The face is compact at 11 points or
// less.
class PrefToggle : public DorToggleFace {
    Q_OBJECT
public:
    PrefToggle(MixerModel& model, const QString& title, QString address, const LitKey::Glow& glow,
               qreal height = 28, qreal fontSize = 12, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    const LitKey::Glow& glow() const { return glow_; }

private:
    void refresh();

    QPointer<MixerModel> model_;
    QString address_;
    LitKey::Glow glow_;
    ObservationTracker watch_;
};
