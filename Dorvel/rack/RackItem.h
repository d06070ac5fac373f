#pragma once

#include "fx/FXType.h"
#include "rack/FXLayout.h"
#include "rack/RackKnob.h"
#include "rack/RackSlider.h"
#include "rack/RackSprite.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <optional>
#include <variant>

class MixerModel;
class QWidget;

// One control of a rack face as the control builders decide it: which view,
// where its centre sits on the face (ladders place themselves) and what it
// is built with. Plain data, so a face's plan can be checked without
// building widgets; `make` builds the view on the face.
struct RackItem {
    struct Knob {
        RackKnob::Options options;
    };
    struct Slider {
        RackSlider::Options options;
    };
    struct Sprite {
        RackSprite::Options options;
    };
    struct Ladder {
        FXLayout::Control c;
        double k = 1;
        std::optional<QPointF> art;
    };
    struct Deco {
        QImage image;
        QSizeF size;
    };
    // A readout, with the caption under it when the type has one.
    struct Readout {
        FXLayout::Control c;
        double k = 1;
        std::optional<QSizeF> box;
        std::optional<QString> caption;
        QPointF captionCentre;
    };
    struct Button {
        QSizeF size;
    };
    using View = std::variant<Knob, Slider, Sprite, Ladder, Deco, Readout, Button>;

    int p = 0;                   // the parameter the view operates (from 1)
    QPointF centre;              // face points
    std::optional<double> fixed; // the stored value shown; none: live
    View view;

    template<class T>
    const T* as() const
    {
        return std::get_if<T>(&view);
    }

    // Builds the view (and a readout's caption) as children of `face`,
    // placed by their centres; returns the main view.
    QWidget* make(MixerModel& m, int slot, const FXType& type, QWidget* face) const;
};

// Puts a widget's centre at `centre` of its parent.
void placeRackCentre(QWidget* w, const QPointF& centre);
