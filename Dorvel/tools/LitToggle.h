#pragma once

#include "controls/shared/LitKey.h"
#include "observation/Observation.h"

#include <QPointer>

class MixerModel;

// A lit key that switches an on/off console address: lit while the value is
// received and not 0; a click toggles it (a programmatic write). The key is
// never disabled: before the value arrives it is dimmed and the model's
// write gate drops the click. Its tooltip is the address.
class LitToggle : public LitKey {
    Q_OBJECT
public:
    LitToggle(MixerModel& model, const QString& title, QString address, const LitKey::Glow& glow, qreal height,
              QWidget* parent = nullptr);

    const QString& address() const { return address_; }

private:
    void refresh();

    QPointer<MixerModel> model_;
    QString address_;
    ObservationTracker watch_;
};
