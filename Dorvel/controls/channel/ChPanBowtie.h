#pragma once

#include "controls/ValueDrag.h"

#include <QPainterPath>
#include <QString>

#include <optional>

// The pan (or balance) control of the main output card: a bowtie of two
// triangles meeting in the middle, filled from the centre to the position,
// with a thin handle there. A sideways drag across the whole width sweeps
// the whole range from where it started (a fifth of it in fine mode, read
// at each move without re-anchoring); a double-click centres; the wheel
// steps on the address's grid. Dimmed until the console reports the value.
class ChPanBowtie : public ValueDrag {
    Q_OBJECT
public:
    ChPanBowtie(MixerModel& model, QString address, QWidget* parent = nullptr);

    const QString& address() const { return address_; }

    // Drawing pieces for a control of width w and height h at value v.
    static QPainterPath bowtie(double w, double h);
    static double handleX(double value, double w);
    // The centre-to-position fill; none within a point of the centre.
    static std::optional<QRectF> fill(double value, double w, double h);

    QSize sizeHint() const override { return QSize(170, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
    std::optional<QString> dragAddress() const override { return address_; }
    double dragTravel() const override { return width(); }

private:
    QString address_;
};
