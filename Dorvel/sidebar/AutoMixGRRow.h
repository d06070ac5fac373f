#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Clock;
class LayerKit;
class LiveCanvasView;
class Meters;
class MeterHub;
class MixerModel;
class QLabel;

// The automix gain reduction of one strip: "GR", the strip's label, the
// reduction as a number and as a bar that 12 dB fills. Dimmed while the
// strip is outside automix or in no group.
class AutoMixGRRow : public QWidget {
    Q_OBJECT
public:
    AutoMixGRRow(MixerModel& model, const Strip& strip, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                 const Clock* clock = nullptr);

    void setStrip(const Strip& strip);
    Strip strip() const { return strip_; }

    // The reduction (positive dB) automix applies to channel n, to the
    // nearest `step` dB (halves away from zero), 0 for a positive meter
    // value; none when the channel has no automix or the array is stale or
    // too short.
    static std::optional<float> reduction(const Meters& meters, int n, double now, double step);
    static void drawBar(LayerKit& kit, QSizeF size, const std::optional<float>& reduction, double opacity = 1);
    static QString numberText(const std::optional<float>& reduction);

    LiveCanvasView* number() const { return number_; }
    LiveCanvasView* bar() const { return bar_; }
    double rowOpacity() const { return opacity_; }

private:
    void rebuild();

    QPointer<MixerModel> model_;
    Strip strip_;
    const Clock* clock_;
    QLabel* caption_;
    QLabel* label_;
    QWidget* cell_;
    LiveCanvasView* number_;
    LiveCanvasView* bar_;
    double opacity_ = 1;
    ObservationTracker tracker_ { this, [this] { rebuild(); } };
};
