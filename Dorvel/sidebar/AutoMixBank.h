#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class Clock;
class LayerKit;
class LiveCanvasView;
class MeterHub;
class MixerModel;
class QLabel;

// A gain-reduction bar for every automix channel, hanging from the top
// (0…12 dB), amber for group X and sky blue for group Y, with the selected
// channel outlined. A click on a bar selects its channel.
class AutoMixBank : public QWidget {
    Q_OBJECT
public:
    AutoMixBank(MixerModel& model, QWidget* parent = nullptr, MeterHub* hub = nullptr, const Clock* clock = nullptr);

    static constexpr double gap = 1.5;
    static double barWidth(double width, int count);
    // The channel (1-based) under x, or none past the last bar or before 0;
    // a gap counts for the bar to its left.
    static std::optional<int> channelAt(double x, double width, int count);
    // One frame of the bars: `groups` and `values` per channel, `selected`
    // the 1-based selected channel.
    static void draw(LayerKit& kit, QSizeF size, const std::vector<std::optional<float>>& values,
                     const std::vector<int>& groups, std::optional<int> selected);

    int count() const { return count_; }
    LiveCanvasView* bars() const { return bars_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();

    QPointer<MixerModel> model_;
    const Clock* clock_;
    LiveCanvasView* bars_;
    QLabel* first_;
    QLabel* middle_;
    QLabel* last_;
    int count_ = 1;
    ObservationTracker tracker_ { this, [this] { rebuild(); } };
};
