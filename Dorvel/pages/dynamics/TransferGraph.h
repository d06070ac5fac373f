#pragma once

#include "console/Strip.h"
#include "controls/DynShape.h"
#include "pages/dynamics/CachedGraph.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class Clock;
class LiveCanvasView;
class MeterHub;

// The input/output curve of a strip's gate (`gate` true) or compressor,
// both axes from the floor (-80 or -60 dB) to 0 dB, with a live dot riding
// the curve at the strip's input level. The curve is drawn again only when
// a setting it reads changes; the dot follows the meters on its own layer.
class TransferGraph : public CachedGraph {
    Q_OBJECT
public:
    TransferGraph(MixerModel& model, const Strip& strip, bool gate, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                  const Clock* clock = nullptr);

    static double floorOf(bool gate) { return gate ? -80 : -60; }
    // Where input x dB and output y dB fall on a w × h graph.
    static double xOf(double db, double lo, double w);
    static double yOf(double db, double lo, double h);

    // What the settings make of the picture.
    struct Look {
        QColor curve;                  // the tint when on, else a grey
        double thresholdOpacity = 0.25;
        bool glow = false;
        double fillOpacity = 0.08;     // of the curve colour at the top
        std::optional<QRectF> region;  // the shaded part where the stage works
    };
    static Look look(const DynShape& shape, const QColor& tint, double w, double h);
    // The curve sampled every 0.25 dB from the floor to 0 dB, outputs clamped
    // to the axes.
    static std::vector<QPointF> curve(const DynShape& shape, double lo, double w, double h);
    // The dot for an input level; none at or below the floor.
    static std::optional<QPointF> dot(const DynShape& shape, double lo, double level, double w, double h);

    const Strip& strip() const { return strip_; }
    void setStrip(const Strip& strip);
    bool gate() const { return gate_; }
    // The settings of the picture as last drawn.
    const DynShape& shape() const { return shape_; }
    LiveCanvasView* overlay() const { return overlay_; }

protected:
    void draw(QPainter& p, QSizeF size) override;
    void paintGrid(QPainter& p, QSizeF size) override;
    void drawn() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Strip strip_;
    bool gate_;
    QColor tint_;
    DynShape shape_;
    DynShape dotShape_; // what the dot was last placed with
    MeterHub* hub_;
    LiveCanvasView* overlay_;
};
