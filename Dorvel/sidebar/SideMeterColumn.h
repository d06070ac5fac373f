#pragma once

#include "console/Strip.h"
#include "controls/canvas/DB2.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class Clock;
class LiveCanvasView;
class Meters;
class MeterHub;
class MixerModel;
class QLabel;
class SideMeterArea;

// The level meter of the selected strip, before the fader (`post` false) or
// after it (`post` true): a coloured name chip, two bars on the side scale
// and the strip's name, 70 points wide. Follows the selection and the
// strip's colour, fader and on cells; the bars follow the meter hub.
class SideMeterColumn : public QWidget {
    Q_OBJECT
public:
    SideMeterColumn(MixerModel& model, bool post, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                    const Clock* clock = nullptr);

    // What the bars show for `strip` at time `now`: the channel's own stream
    // when it is fresh and names this channel (as it comes), else the main
    // meter levels, after the fader moved by `fdb` and emptied when off.
    static DB2 levels(const Meters& meters, const Strip& strip, bool post, float fdb, bool on, double now);

    bool post() const { return post_; }
    LiveCanvasView* meter() const;
    QLabel* chip() const { return chip_; }
    QLabel* name() const { return name_; }
    Strip strip() const { return strip_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    QPointer<MixerModel> model_;
    bool post_;
    const Clock* clock_;
    QLabel* chip_;
    SideMeterArea* area_;
    QLabel* name_;
    Strip strip_ = Strip::ch(1);
    ObservationTracker tracker_ { this, [this] { rebuild(); } };
};
