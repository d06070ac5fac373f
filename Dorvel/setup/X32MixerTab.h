#pragma once

#include "setup/PrefAsk.h"

#include <QStringList>
#include <QWidget>

class MixerModel;

// The console preferences of an X32-family console: clock (the rate asked
// first), mute system, link preferences, the stereo links of channels, aux
// inputs, FX returns, buses and matrices, the console switches, show and
// recorder control. A line counts the preference values not received.
class X32MixerTab : public QWidget {
    Q_OBJECT
public:
    // `confirmer` answers the clock-rate question (tests); none shows the dialog.
    explicit X32MixerTab(MixerModel& model, PrefAsk::Confirmer confirmer = {}, QWidget* parent = nullptr);

    // The stereo pair names of n strips: 1-2, 3-4, …; an odd last strip is
    // not paired; none below 2.
    static QStringList pairs(int n);
    // The grid of link switches "/config/<prefix>/<pair>", titled title + pair,
    // eight to a row.
    static QWidget* links(MixerModel& model, const QString& title, const QStringList& pairs, const QString& prefix);
    // The question before writing clock rate `index`.
    static QString clockQuestion(int index);

    const PrefAsk& ask() const { return ask_; }

private:
    PrefAsk ask_;
};
