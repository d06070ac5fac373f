#pragma once

#include "controls/geq/GEQFace.h"
#include "fx/FXType.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class MixerModel;

// The rack face of a graphic-EQ type that has no picture: the shared
// read-only graphic-EQ face sized for one or two banks, showing the slot's
// values (live, or stored ones) and, when live and tall enough, the slot's
// meter. It writes nothing and takes no gesture.
class GEQRackFace : public QWidget {
public:
    GEQRackFace(MixerModel& m, int slot, FXType type, double height, std::optional<double> maxWidth = {},
                std::optional<std::vector<double>> fixed = {}, QWidget* parent = nullptr);

    // Banks of a type with `count` parameters: count / 32 from 32 on, else 1.
    static int banks(int count);
    static double aspect(int banks);
    // The face's own size for a given height and width limit.
    static QSizeF size(int count, double height, std::optional<double> maxWidth);
    static QString title(const FXType& type);
    static QColor accent(const FXType& type);
    // The fields the shared face is drawn with (observed reads when live).
    GEQFace::Fields fields() const;

    GEQFace* face() const { return face_; }
    QSize sizeHint() const override;

private:
    void refresh();

    QPointer<MixerModel> m_;
    int slot_;
    FXType type_;
    double height_;
    std::optional<double> maxWidth_;
    std::optional<std::vector<double>> fixed_;
    GEQFace* face_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
