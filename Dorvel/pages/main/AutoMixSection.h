#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class Clock;
class GRScale;
class MeterHub;
class MixerModel;
class QLabel;
class WeightBar;

// One automix group key (X or Y): lit while the channel is in its group; a
// click puts the channel in it, or takes it out when lit.
class AutoMixKey : public QAbstractButton {
    Q_OBJECT
public:
    AutoMixKey(MixerModel& model, QString address, QString letter, int group, QWidget* parent = nullptr);

    // The channel's group: 0 without a value or an integer view.
    int64_t current() const;
    bool lit() const { return current() == group_; }
    QString tooltip() const;
    void setOpacity(double opacity);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MixerModel> model_;
    QString address_;
    QString letter_;
    int group_;
    double opacity_ = 1;
    ObservationTracker tracker_;
};

// The automix column of the group card for a channel that takes part in
// automix: its group keys, its weight and the live gain reduction.
class AutoMixSection : public QWidget {
    Q_OBJECT
public:
    AutoMixSection(MixerModel& model, const Strip& strip, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                   const Clock* clock = nullptr);

    // The weight as text: "대기" before the console reported it, else the
    // signed dB with one decimal (never "-0.0").
    static QString weightText(bool known, std::optional<double> value);

    AutoMixKey* keyX() const { return x_; }
    AutoMixKey* keyY() const { return y_; }
    WeightBar* weightBar() const { return bar_; }
    GRScale* scale() const { return scale_; }
    QLabel* weightLabel() const { return weight_; }

private:
    void refresh();

    QPointer<MixerModel> model_;
    Strip strip_;
    AutoMixKey* x_;
    AutoMixKey* y_;
    QLabel* assign_;
    QLabel* weight_;
    WeightBar* bar_;
    GRScale* scale_;
    ObservationTracker tracker_;
};
