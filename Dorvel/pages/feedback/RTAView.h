#pragma once

#include "console/MixerProfile.h"

#include <QPainterPath>
#include <QWidget>

#include <vector>

class Clock;
class LiveCanvasView;
class MeterHub;
class MixerModel;

// The console's analyser spectrum, live from the meter stream, over a fixed
// frequency grid, with a bar at each suspected peak and a dot at each notch.
// The spectrum redraws at every meter refresh through its own live canvas;
// the grid and marks only when the panel hands new peaks, notches or a new
// console profile.
class RTAView : public QWidget {
    Q_OBJECT
public:
    struct Value {
        std::vector<double> peaks;
        std::vector<double> notches;
        MixerProfile profile;
        friend bool operator==(const Value&, const Value&) = default;
    };

    static QColor fill();

    // Meter ages are read on `model`'s clock.
    explicit RTAView(MixerModel& model, QWidget* parent = nullptr, MeterHub* hub = nullptr);

    void set(const Value& value);
    const Value& value() const { return v_; }
    LiveCanvasView* live() const { return live_; }

    static double x(double hz, double w);
    // The closed spectrum outline of 100 levels (none with fewer), bin k at
    // w · P(k), −90 dB on the bottom edge and 0 dB on the top edge.
    static QPainterPath spectrum(const std::vector<float>& levels, const MixerProfile& profile, const QSizeF& size);
    static void paintBackground(QPainter& p, const QSizeF& size);
    static void paintMarks(QPainter& p, const Value& value, const QSizeF& size);

    QSize sizeHint() const override { return QSize(352, 110); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Marks;
    Value v_;
    LiveCanvasView* live_;
    Marks* marks_;
};
