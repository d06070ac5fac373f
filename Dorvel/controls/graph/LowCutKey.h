#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

class MixerModel;
class QVariantAnimation;

// A lit key with the low-cut symbol that switches a low cut on and off
// ("/preamp/hpon" of a channel). Unlit at 0.45 until the switch's value
// arrives, yet it toggles then too (the model drops a write to a cell that
// never arrived). 40 × 26. The glow comes in 0.05 s and goes in 0.18 s.
class LowCutKey : public QAbstractButton {
    Q_OBJECT
public:
    LowCutKey(MixerModel& model, const QString& address, const QColor& color, QWidget* parent = nullptr);

    void setAddress(const QString& address);
    const QString& address() const { return address_; }
    bool isOn() const { return on_; }
    bool isKnown() const { return known_; }

    QSize sizeHint() const override { return { 40, 26 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync(bool initial);

    MixerModel& model_;
    QString address_;
    QColor color_;
    bool on_ = false;
    bool known_ = false;
    double light_ = 0;
    QVariantAnimation* fade_ = nullptr;
    ObservationTracker tracker_;
};
