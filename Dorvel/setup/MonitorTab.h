#pragma once

#include <QWidget>

class MixerModel;

// The solo and monitor settings of an X Air console ("/config/solo/…"):
// the monitor source, PFL or AFL for channel and bus solos, PFL dim and
// mono, and three level knobs. The Utility sheet's solo card edits the
// same values.
class MonitorTab : public QWidget {
    Q_OBJECT
public:
    explicit MonitorTab(MixerModel& model, QWidget* parent = nullptr);

    // Value texts of the knobs from the normalised value.
    static QString levelText(double v);      // the program's one level text
    static QString sourceTrimText(double v); // −18 … +12 dB, signed
    static QString dimGainText(double v);    // −40 … 0 dB
};
