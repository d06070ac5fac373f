#pragma once

#include "model/Observation.h"

#include <QPointer>
#include <QWidget>

class MixerModel;
class SharedHScroll;
class StripRow;

// Stand-in for the X32-family strip row: the strips of the current bank
// (or the workspace's order) side by side in a scroller that follows the
// shared bank position, 48 pixels wide or more, reporting its geometry to
// the bank. A reset of a scrolled bank rebuilds it from scratch at its
// start. It has no lazy mounting, masters or bank keys yet.
class X32StripRow : public QWidget {
    Q_OBJECT
public:
    explicit X32StripRow(MixerModel& model, QWidget* parent = nullptr);

    // The strip width for a row `width` wide: the X Air area's rule for an
    // XR18 as wide as the whole X32 row would be.
    static double stripWidth(double width);

    StripRow* row() const { return row_; }
    SharedHScroll* scroller() const { return scroller_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void refresh();
    void relayout();

    QPointer<MixerModel> model_;
    ObservationTracker tracker_;
    StripRow* row_ = nullptr;
    SharedHScroll* scroller_ = nullptr;
};
