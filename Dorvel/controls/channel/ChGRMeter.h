#pragma once

#include "console/Strip.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

class Clock;
class LiveCanvasView;
class MeterHub;
class QLabel;

// The gain-reduction meter beside a dynamics card's threshold bar: the live
// reduction as a number (at most ten times a second) over a bar hanging
// from the top of a scaled well (at every meter frame), and the caption
// "GR". No meter data, or data 1.5 s old, reads 0.0 with no bar. The scale
// is drawn once per size; only the number and the bar follow the meters.
class ChGRMeter : public QWidget {
    Q_OBJECT
public:
    ChGRMeter(const Strip& strip, bool gate, double maxDB, double step, const QColor& color, QWidget* parent = nullptr,
              MeterHub* hub = nullptr, const Clock* clock = nullptr);

    // The text of a live reduction (already to the nearest tenth).
    static QString text(double reduction);
    // The reduction a meter store gives now, to the nearest tenth; 0 without one.
    static double live(const std::optional<float>& reduction);
    // Scale marks for a well of height h: each mark's dB and y, and whether
    // it carries its label.
    struct Mark {
        double db;
        double y;
        bool labelled;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    static std::vector<Mark> marks(double maxDB, double step, double h);
    // The live bar for a reduction g (≤ 0) in a well of height h; none
    // for g ≥ -0.1.
    static std::optional<QRectF> bar(double g, double maxDB, double h);

    LiveCanvasView* number() const { return number_; }
    LiveCanvasView* level() const { return level_; }
    QWidget* scale() const { return scale_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Strip strip_;
    bool gate_;
    double maxDB_;
    double step_;
    QColor color_;
    LiveCanvasView* number_;
    QWidget* scale_;
    LiveCanvasView* level_;
    QLabel* caption_;
};
