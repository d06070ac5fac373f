#pragma once

#include "controls/ValueDrag.h"

#include <optional>
#include <utility>

// The large pan (or balance) control of the main output card: two grey
// wedges meeting at the centre, the wedge between the centre and the
// position filled, a line at the position. A sideways drag across the whole
// width sweeps the whole range from where it was (a fifth of it in fine
// mode; a flip of the fine key mid-drag re-anchors where the value is); a
// double-click centres; the wheel steps on the model's grid. Every write is
// a hand edit. Dimmed to 45 % until the console reports the value, and
// then drawn without fill and line; it still takes drags and clicks.
class PanBowTie : public ValueDrag {
    Q_OBJECT
public:
    PanBowTie(MixerModel& model, QString address, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    double opacity() const { return opacity_; }

    // The filled band, from min(x, centre) to max(x, centre), for a value
    // v on a width w; none at the centre.
    static std::optional<std::pair<double, double>> fillBand(double v, double w);

    QSize sizeHint() const override { return QSize(400, 60); }

protected:
    void paintEvent(QPaintEvent* event) override;
    std::optional<QString> dragAddress() const override { return address_; }
    double dragTravel() const override { return width(); }

private:
    QString address_;
    double opacity_ = 1;
};
