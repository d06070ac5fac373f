#pragma once

#include "console/Strip.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class Clock;
class LiveCanvasView;
class MeterHub;

// The live gain reduction of a strip's gate or compressor: the reduction as
// a number (at most ten times a second) over a bar that hangs from 0 dB at
// the top of a scaled well down to `top` dB, and the caption "GR". It only
// reads. Without fresh dynamics meters the reading is 0: no number, no bar.
class GRMeter : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Strip strip = Strip::ch(1);
        bool gate = true;
        double top = 60; // dB at the bottom of the scale
        double step = 10; // dB between marks
        QColor tint;
        double height = 200;
    };

    static constexpr double areaWidth = 54;
    static constexpr double lineHeight = 18;
    static constexpr double spacing = 4;

    explicit GRMeter(Options options, QWidget* parent = nullptr, MeterHub* hub = nullptr, const Clock* clock = nullptr);

    struct Mark {
        double db;
        double y;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    // The scale's marks for an area of height h: 0, step, 2 × step … top.
    static std::vector<Mark> marks(double top, double step, double h);
    // The number shown for a reading; none at -0.1 dB or above.
    static std::optional<QString> number(double reading);
    // The bar for a reading in an area of size (w, h); none at -0.1 dB or above.
    static std::optional<QRectF> bar(double reading, double top, double w, double h);

    const Options& options() const { return options_; }
    LiveCanvasView* numberCanvas() const { return number_; }
    LiveCanvasView* barCanvas() const { return bar_; }
    QRectF areaRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Options options_;
    LiveCanvasView* number_;
    LiveCanvasView* bar_;
    QPixmap scaleCache_;
};
