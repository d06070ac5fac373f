#pragma once

#include "console/Strip.h"
#include "strips/X32Layout.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BankScroll;
class BankScrollAttachment;
class ChannelPanAttachment;
class MidReporter;
class QScrollArea;

// The waits of the X32 row's background mounting, in milliseconds: before
// the first strip, and between two strips.
struct X32MountDelays {
    int first = 120;
    int step = 24;
};

// The X32-family strip row: the strips of one bank side by side in a
// horizontally scrolling bank area, then a spare gap, a black separator and
// the master strips pinned at the right end (geometry: X32Layout).
//
// A bank can hold a hundred strips, so the row builds its cells lazily: at
// first only the strips around the visible columns (two more on each side),
// then the rest one by one from a timer the row owns, left to right. A cell
// once built stays while the bank keeps its strip; a column without a cell
// yet is an empty slot of the same width, so the scroll range is right from
// the start. Masters are always built.
//
// The bank area scrolls only while the bank does not fit; it follows the
// shared bank position and writes the user's scrolling to it, and reports
// the first visible column (the strips around it are built at once) and
// whether more lies beyond its right edge (a fade shows it).
//
// The row is generic over its cells: `cell(strip, isMaster)` makes the view
// of one column, and the row owns what it returns. The host sets the strips
// and masters; for a fresh mounting state it makes a new row.
class X32Row : public QWidget {
    Q_OBJECT
public:
    using Cell = std::function<QWidget*(const Strip& strip, bool isMaster)>;

    using Delays = X32MountDelays;

    // What has been built for which bank.
    struct Mounting {
        QSet<Strip> mounted;
        std::vector<Strip> mountedBank;
        friend bool operator==(const Mounting&, const Mounting&) = default;
    };

    // The strips around `column` that must be on screen: the visible columns
    // of a `viewport`-wide area at `pitch` per column, and two more on each
    // side, within the bank.
    static QSet<Strip> window(const std::vector<Strip>& strips, int column, double viewport, double pitch);
    // `state` after the row looked at `column`: within the same bank the
    // window is added to what is mounted; a new bank mounts its window only.
    // The state belongs to `strips`.
    static Mounting mount(const Mounting& state, const std::vector<Strip>& strips, int column, double viewport,
                          double pitch);

    // `tracksNavigation`: the console view's own row, which publishes its
    // geometry to the bank position and lets the user drag the strips
    // sideways. `bank` none: BankScroll::shared().
    X32Row(bool tracksNavigation, Cell cell, Delays delays = {}, QWidget* parent = nullptr, BankScroll* bank = nullptr);
    ~X32Row() override;

    void setStrips(std::vector<Strip> strips);
    void setMasters(std::vector<Strip> masters);
    const std::vector<Strip>& strips() const { return strips_; }
    const std::vector<Strip>& masters() const { return masters_; }
    bool tracksNavigation() const { return tracksNavigation_; }

    // The geometry of the last layout pass and its column pitch.
    const X32Layout& geometry() const { return layout_; }
    double pitch() const { return layout_.w + X32Layout::gap; }
    const Mounting& mounting() const { return mounting_; }
    bool hasMore() const { return hasMore_; }
    void setHasMore(bool more);

    // The cell of bank column `position`; null while it is an empty slot.
    QWidget* cellAt(int position) const;
    int builtCount() const;
    // The master cells, left to right.
    const std::vector<QWidget*>& masterCells() const { return masterCells_; }
    QScrollArea* bankArea() const { return area_; }
    // The bank's strips side by side (the bank area's content).
    QWidget* bankContent() const { return content_; }
    // The shadow over the bank area's right edge while more lies beyond it.
    QWidget* fade() const { return fade_; }
    // The bank area's ties to the shared bank position: scrolling, and
    // dragging the strips sideways (on for the navigating row).
    BankScrollAttachment* link() const { return link_; }
    ChannelPanAttachment* drag() const { return drag_; }
    // Where the middle of the first strip slot stands in the window.
    MidReporter* mid() const { return mid_; }

    // The background mounting: its timer, and one step of it (what the
    // timer runs): mounts the next strip not yet built and waits again;
    // false when the bank is complete or no longer the one it began with.
    QTimer* mountTimer() { return &timer_; }
    bool mountNext();

    // The column the bank area shows (from the bank position or the scroll
    // view's report): builds the strips around it.
    void showColumn(int column);

signals:
    // The layout of a pass changed (tests and the hosts' pictures).
    void relaidOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    void applyMounting(const Mounting& next);
    // Builds the cells of `shown` that have none and places every column.
    void realize();
    void place();
    void publish();
    void startMounting();
    int currentColumn() const;
    // Hands the attachments the current geometry and bank revision.
    void configure();

    BankScroll& bank_;
    bool tracksNavigation_;
    Cell cell_;
    Delays delays_;
    std::vector<Strip> strips_;
    std::vector<Strip> masters_;
    X32Layout layout_ { 0, 0, 0 };
    Mounting mounting_;
    bool hasMore_ = true;
    bool stripsSet_ = false;
    bool shownOnce_ = false;
    std::optional<QSize> measured_;

    QScrollArea* area_;
    QWidget* content_;
    QWidget* fade_;
    std::vector<QPointer<QWidget>> cells_; // by bank position
    std::vector<QWidget*> masterCells_;
    QTimer timer_;
    size_t cursor_ = 0;
    BankScrollAttachment* link_;
    ChannelPanAttachment* drag_;
    MidReporter* mid_;
};
