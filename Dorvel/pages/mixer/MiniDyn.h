#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class LiveCanvasView;
class MeterHub;
class MixerModel;

// A strip's gate or compressor in miniature: the transfer curve from -80
// to 0 dB, the threshold as a faint line and, at the right edge, a bar that
// grows down with the live gain reduction (full at 24 dB). Switched off,
// the curve turns grey and thin and the threshold and bar go. Takes no
// clicks: the column opens the page from here. The curve is drawn into a
// picture kept until a value it shows changes, so that the live bar, which
// redraws with every meter frame, repaints only a blit under it.
class MiniDyn : public QWidget {
    Q_OBJECT
public:
    MiniDyn(MixerModel& model, const Strip& strip, bool gate, QWidget* parent = nullptr, MeterHub* hub = nullptr);

    static QColor lineColour(bool gate);
    // The threshold line's x in a view `w` wide.
    static double thresholdX(double thr, double w);
    // The live bar's value: the reduction rounded to 0.25 dB, 0 when off
    // or when there is none.
    static double live(bool on, std::optional<float> reduction);
    // The bar for value `v` in a view `w` x `h`; none below 0.1 dB.
    static std::optional<QRectF> grBar(double v, double w, double h);

    bool on() const { return on_; }
    LiveCanvasView* canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawCurve();

    QPointer<MixerModel> model_;
    Strip strip_;
    bool gate_;
    MeterHub* hub_;
    ObservationTracker tracker_;
    LiveCanvasView* canvas_;
    bool on_ = false;
    QPixmap picture_;
    bool stale_ = true;
};
