#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class MixerModel;
class MidReporter;
class SharedHScroll;
class StripRow;
class StripView;

// The X Air strip row in the workspace's channel order: the strips of the
// order that the console has (never the main strips, each once) in a
// scroller that follows the shared bank position, a black bar, and the
// master strip of the sends-on-fader target at the right end. Strips are as
// wide as in the X Air strip area, whatever the length of the order.
//
// A plain row for now: the order is edited elsewhere.
class WorkspaceXAirRow : public QWidget {
    Q_OBJECT
public:
    WorkspaceXAirRow(MixerModel& model, bool dragChannels, QWidget* parent = nullptr);

    // The strips of the order the row shows.
    static std::vector<Strip> shown(MixerModel& model);

    StripRow* row() const { return row_; }
    SharedHScroll* scroller() const { return scroller_; }
    StripView* master() const { return master_; }
    MidReporter* mid() const { return mid_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void relayout();

    QPointer<MixerModel> model_;
    ObservationTracker tracker_;
    StripRow* row_;
    SharedHScroll* scroller_;
    QWidget* bar_;
    StripView* master_ = nullptr;
    MidReporter* mid_;
};
