#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MixerModel;
class MidReporter;
class SharedHScroll;
class StripRow;

// The X Air strip row in the workspace's channel order: the strips of the
// order that the console has (never the main strips, each once) in a
// scroller that follows the shared bank position, a black bar, and the
// master strip of the sends-on-fader target at the right end. Strips are as
// wide as in the X Air strip area, whatever the length of the order.
//
// A plain row for now: the order is edited elsewhere. What a slot shows is
// the host's: `cell(strip, master)` makes it (console strip views when
// none is given), `master` true only for the slot at the right end; the row
// owns what it returns.
class WorkspaceXAirRow : public QWidget {
    Q_OBJECT
public:
    using Cell = std::function<QWidget*(const Strip& strip, bool master)>;

    WorkspaceXAirRow(MixerModel& model, bool dragChannels, Cell cell = {}, QWidget* parent = nullptr);

    // The strips of the order the row shows.
    static std::vector<Strip> shown(MixerModel& model);

    StripRow* row() const { return row_; }
    SharedHScroll* scroller() const { return scroller_; }
    // The master slot, and the strip it shows.
    QWidget* master() const { return master_; }
    const std::optional<Strip>& masterStrip() const { return masterStrip_; }
    MidReporter* mid() const { return mid_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void relayout();

    QPointer<MixerModel> model_;
    Cell cell_;
    ObservationTracker tracker_;
    StripRow* row_;
    SharedHScroll* scroller_;
    QWidget* bar_;
    QWidget* master_ = nullptr;
    std::optional<Strip> masterStrip_;
    MidReporter* mid_;
};
