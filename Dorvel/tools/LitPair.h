#pragma once

#include "observation/Observation.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class LitKey;
class MixerModel;

// A row of lit keys for a small integer console address, one key per value
// 0, 1, 2 …: the key of the current value is lit; a click writes its index
// (a programmatic write). Never disabled: dimmed until the value arrives,
// when the model's write gate drops the clicks. Its tooltip is the address.
class LitPair : public QWidget {
    Q_OBJECT
public:
    LitPair(MixerModel& model, QString address, const QStringList& names, QWidget* parent = nullptr);

    const QList<LitKey*>& keys() const { return keys_; }
    const QString& address() const { return address_; }

private:
    void refresh();

    QPointer<MixerModel> model_;
    QString address_;
    QList<LitKey*> keys_;
    ObservationTracker watch_;
};
