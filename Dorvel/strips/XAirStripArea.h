#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class MixerModel;
struct MixerProfile;
class MidReporter;
class SharedHScroll;
class StripRow;

// The strip area of an X Air console: the input channels and the aux strip,
// a separator, the fader layer (FX returns or DCAs), a second separator and
// the master strip of the sends-on-fader target, all one width. The strips
// share the area's width; when that leaves them narrower than 48 pixels
// they stay 48 wide and the row scrolls (and drag-scrolls) with the shared
// bank position, under a shown scroll bar, while the separator and the
// master stay in place at the right end: the main fader is never scrolled
// away. The width does not change with the fader layer: it is laid out for
// the longer of the two.
//
// The console view fills the columns with strip views and lets the user
// drag across them to scroll; the mixer overview hands in its own column
// maker (told whether the column is the master at the right end) and no
// drag scrolling.
class XAirStripArea : public QWidget {
    Q_OBJECT
public:
    static constexpr double minWidth = 48;

    using Cell = std::function<QWidget*(const Strip& strip, bool master)>;

    struct Layout {
        int columns = 0;    // channels + aux + the longer layer + master
        double natural = 0; // the width that would fill the area
        double width = 0;   // the strips' width
        bool scrolls = false;
    };
    // The layout for an area `width` wide.
    static Layout layout(const MixerProfile& profile, double width);

    explicit XAirStripArea(MixerModel& model, QWidget* parent = nullptr);
    XAirStripArea(MixerModel& model, Cell cell, bool dragChannels, QWidget* parent = nullptr);

    // The scrolling row (channels, aux, the fader layer) and the fixed one
    // (the second separator and the master).
    StripRow* row() const { return row_; }
    StripRow* master() const { return master_; }
    SharedHScroll* scroller() const { return scroller_; }
    MidReporter* mid() const { return mid_; }
    const Layout& current() const { return layout_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void relayout();

    QPointer<MixerModel> model_;
    ObservationTracker tracker_;
    StripRow* row_;
    StripRow* master_;
    SharedHScroll* scroller_;
    MidReporter* mid_;
    Layout layout_;
};
