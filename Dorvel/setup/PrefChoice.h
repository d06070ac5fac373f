#pragma once

#include "controls/shared/DorSegment.h"
#include "observation/Observation.h"

#include <QPointer>

#include <functional>

class MixerModel;

// A segmented choice by index bound to one console preference. The
// selection always reads the console's value (a missing one reads as 0).
// Choosing another segment writes it (a programmatic write) or, with
// `confirm`, hands the index to it and writes nothing: the owner asks first.
// Disabled until the value arrives, while the console is not connected and
// while a scene loads.
class PrefChoice : public DorSegment {
    Q_OBJECT
public:
    PrefChoice(MixerModel& model, QString address, const QStringList& names,
               std::function<void(int)> confirm = {}, QWidget* parent = nullptr);

    const QString& address() const { return address_; }

private:
    void choose(int index);
    void refresh();

    QPointer<MixerModel> model_;
    QString address_;
    std::function<void(int)> confirm_;
    ObservationTracker watch_;
};
