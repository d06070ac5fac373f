#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

class Clock;
class LayerKit;
class LiveCanvasView;
class MeterHub;
class QLabel;

// One stereo level pair of an FX slot, what enters the effect (`out`
// false) or what leaves it: two narrow bars on a dark well that follow the
// "/meters/3" stream without rebuilding, optionally with an "IN"/"OUT"
// caption and a dB scale beside them. The caller gives the height.
class FXMeter : public QWidget {
    Q_OBJECT
public:
    FXMeter(int slot, bool out, bool scale, QWidget* parent = nullptr, MeterHub* hub = nullptr,
            const Clock* clock = nullptr);

    int slot() const { return slot_; }
    bool out() const { return out_; }
    bool scaled() const { return scale_; }
    LiveCanvasView* bars() const { return bars_; }
    QWidget* marks() const { return marks_; }
    QLabel* caption() const { return caption_; }

    // The scale's vertical place of a mark in a canvas `height` high, on
    // the quarter-point grid the ticks are drawn on.
    static double markY(float db, double height);

private:
    class Marks;

    int slot_;
    bool out_;
    bool scale_;
    LiveCanvasView* bars_ = nullptr;
    QWidget* marks_ = nullptr;
    QLabel* caption_ = nullptr;
};

// The drawing of one frame of an FX level pair.
namespace FXLevelPair {

// The colour above -3 dB.
extern const QColor hot;
// Draws the well, the left and right bars (a level at or below -60 dB
// draws nothing) and the outline into a canvas of `size`.
void draw(LayerKit& kit, const QSizeF& size, float left, float right);

} // namespace FXLevelPair
