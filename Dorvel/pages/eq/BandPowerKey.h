#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

class MixerModel;
class EQBandPower;

// The power key of an EQ band column: greys the band out on screen (white
// at 0.55 when grey, the band colour otherwise) and back. Writes nothing to
// the console. 22 × 24, all of it clickable.
class BandPowerKey : public QAbstractButton {
    Q_OBJECT
public:
    BandPowerKey(MixerModel& model, const QString& gain, const QColor& color, QWidget* parent = nullptr,
                 EQBandPower* power = nullptr);

    void setBand(const QString& gain, const QColor& color);
    bool dimmed() const;
    QSize sizeHint() const override { return { 22, 24 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MixerModel& model_;
    EQBandPower& power_;
    QString gain_;
    QColor color_;
    ObservationTracker tracker_;
};
