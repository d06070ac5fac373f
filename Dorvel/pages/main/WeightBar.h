#pragma once

#include "controls/ValueDrag.h"

#include <optional>

// The automix weight of a channel as a vertical bar with a ±12 dB scale: a
// drag over the bar's height sweeps the whole range (a fifth as fast in
// fine mode, re-anchoring when it flips), a double-click writes 0 dB, the
// wheel steps. Dimmed and without its level until the console reports it.
class WeightBar : public ValueDrag {
    Q_OBJECT
public:
    WeightBar(MixerModel& model, QString address, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    double opacity() const { return opacity_; }

    QSize sizeHint() const override { return QSize(64, 190); }
    QSize minimumSizeHint() const override { return QSize(64, 60); }

protected:
    void paintEvent(QPaintEvent* event) override;
    std::optional<QString> dragAddress() const override { return address_; }
    double dragTravel() const override { return height(); }

private:
    QString address_;
    double opacity_ = 1;
};
