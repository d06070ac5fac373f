#pragma once

#include "console/Strip.h"

#include <QWidget>

#include <optional>

class Clock;
class LayerKit;
class LiveCanvasView;
class Meters;
class MeterHub;

// How much gain the console's automixer takes from a channel, 0 to 12 dB
// downwards on a scale, fed live by the automix meter stream. Empty while
// the channel is in no automix group or the stream is stale.
class GRScale : public QWidget {
    Q_OBJECT
public:
    GRScale(const Strip& strip, bool inGroup, QWidget* parent = nullptr, MeterHub* hub = nullptr,
            const Clock* clock = nullptr);

    void setInGroup(bool inGroup);
    LiveCanvasView* canvas() const { return canvas_; }

    // The reduction in dB (a positive number, in quarter-dB steps) the scale
    // shows at `now`, none without one.
    static std::optional<float> read(const Strip& strip, bool inGroup, const Meters& meters, double now);
    static void draw(LayerKit& kit, QSizeF size, const std::optional<float>& reduction);

    QSize sizeHint() const override { return QSize(50, 190); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void install();

    Strip strip_;
    bool inGroup_;
    LiveCanvasView* canvas_;
};
