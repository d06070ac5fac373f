#pragma once

#include "console/Strip.h"
#include "controls/canvas/DB2.h"
#include "controls/canvas/LiveGradient.h"

#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class Clock;
class LiveCanvasView;
class MeterHub;
class Meters;


// The level meter of an overview column that has no sends: one bar (two
// for a stereo strip) from -60 dB to +6 dB, red at the top, yellow below
// it, green from 30 % down. No peak hold: each frame shows the levels just
// read. The grid and frame are drawn once per size; only the bars follow
// the meters. Takes no clicks: the column opens the channel page from here.
class LevelCell : public QWidget {
    Q_OBJECT
public:
    LevelCell(const Strip& strip, bool stereo, QWidget* parent = nullptr, MeterHub* hub = nullptr);

    // The shared bar gradient, location 0 at the bar top.
    static const LiveGradient& grad();
    // The levels of `strip` in `meters` at time `now`; -128 dB for stale
    // meters or a strip the store has no level for.
    static DB2 read(const Meters& meters, const Strip& strip, bool stereo, double now);
    // A bar's track and its lit part (none when nothing is lit), left to right.
    struct Bar {
        QRectF track;
        std::optional<QRectF> lit;
    };
    static std::vector<Bar> bars(const DB2& levels, double w, double h);

    LiveCanvasView* canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LiveCanvasView* canvas_;
    QPixmap ground_;
};
