#pragma once

#include "console/Strip.h"
#include "controls/DynShape.h"
#include "observation/Observation.h"

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <optional>

class Clock;
class LiveCanvasView;
class MeterHub;
class Meters;
class MixerModel;

// The static transfer curve of a strip's gate or compressor in a square
// graph spanning -80…0 dB both ways: grid, unity line, threshold line (while
// on) and the curve, drawn again only when one of its parameters changes.
// A dot on the curve follows the strip's level at every meter frame, drawn
// on its own live canvas so the curve is never redrawn for it. Writes
// nothing.
class ChTransferCurve : public QWidget {
    Q_OBJECT
public:
    ChTransferCurve(MixerModel& model, const Strip& strip, bool gate, QWidget* parent = nullptr,
                    MeterHub* hub = nullptr, const Clock* clock = nullptr);

    // The gate's and the compressor's colour.
    static QColor colour(bool gate);
    // Where an input level sits across a graph w wide, and an output level
    // down a graph h high (outputs above 0 dB at the top edge).
    static double xOf(double db, double w);
    static double yOf(double db, double h);
    // The curve over -80…0 dB in half-decibel steps.
    static QPainterPath curve(const DynShape& shape, double w, double h);
    // The level the dot follows: the strip's main meter in dB to the quarter
    // decibel; -128 when the frame is 1.5 s old or the console has no level
    // for the strip.
    static double level(const Meters& meters, const Strip& strip, double now);
    // The dot for a level, none at -80 dB and below.
    static std::optional<QRectF> dot(const DynShape& shape, double level, double w, double h);

    const DynShape& shape() const { return shape_; }
    LiveCanvasView* live() const { return live_; }
    // How often the static curve was drawn (a meter frame must not draw it).
    int curveDraws() const { return curveDraws_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MixerModel& model_;
    Strip strip_;
    bool gate_;
    DynShape shape_;
    QPixmap cache_;
    std::optional<DynShape> cachedShape_;
    int curveDraws_ = 0;
    MeterHub* hub_;
    LiveCanvasView* live_;
    ObservationTracker tracker_;
};
