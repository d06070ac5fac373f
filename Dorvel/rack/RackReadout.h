#pragma once

#include "fx/FXParam.h"
#include "observation/Observation.h"
#include "rack/FXLayout.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class MixerModel;

// A display-only value of a rack face in a glowing LCD style: the value's
// text or a bare number, in the layout's colour. Takes no clicks.
class RackReadout : public QWidget {
public:
    RackReadout(MixerModel& m, QString address, FXParam param, FXLayout::Control c, double k,
                std::optional<double> fixed = {}, std::optional<QSizeF> box = {}, QWidget* parent = nullptr);

    // The layout's colour (three numbers or more; else the default red),
    // turned light green when a dark three-number colour fills an art box.
    QColor colour() const;
    static QColor colour(const std::optional<std::vector<double>>& color, bool inBox);
    QString text() const;
    double fontSize() const;
    // The frame the text is drawn in.
    QSizeF frame() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MixerModel> m_;
    QString address_;
    FXParam param_;
    FXLayout::Control c_;
    double k_;
    std::optional<double> fixed_;
    std::optional<QSizeF> box_;
    ObservationTracker tracker_;
};
