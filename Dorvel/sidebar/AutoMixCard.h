#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class AutoMixBank;
class AutoMixGRRow;
class Clock;
class LitKey;
class MeterHub;
class MixerModel;
class QLabel;

// The automix card of the right sidebar: the enable keys of groups X and Y,
// the Last Gate switches (X Air), the selected strip's gain reduction and
// the bank of bars. On an X Air it asks the console for the Last Gate
// values when it first shows and whenever the link's status changes; it
// never polls.
class AutoMixCard : public QWidget {
    Q_OBJECT
public:
    AutoMixCard(MixerModel& model, QWidget* parent = nullptr, MeterHub* hub = nullptr, const Clock* clock = nullptr);

    LitKey* groupKey(int k) const { return keys_[k]; }
    QWidget* lastGateSwitch(int k) const { return gates_[k]; }
    QWidget* lastGateRow() const { return gateRow_; }
    QLabel* x32Note() const { return x32Note_; }
    AutoMixGRRow* row() const { return row_; }
    AutoMixBank* bank() const { return bank_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    LitKey* amix(const QString& group);
    QWidget* lastGate(const QString& group);
    void askLastGate();
    void refresh();

    QPointer<MixerModel> model_;
    LitKey* keys_[2] {};
    QWidget* gates_[2] {};
    QWidget* gateRow_ = nullptr;
    QLabel* x32Note_ = nullptr;
    AutoMixGRRow* row_ = nullptr;
    AutoMixBank* bank_ = nullptr;
    bool shown_ = false;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
