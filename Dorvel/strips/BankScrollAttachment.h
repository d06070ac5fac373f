#pragma once

#include "strips/ContentAttachment.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QScrollArea>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class BankScroll;
class QWidget;

// How a strip row wants its scroll area tied to the shared bank position.
struct BankScrollLink {
    // The bank's revision current when the row was last configured: the
    // attachment acts only while it is still the bank's revision.
    int64_t revision = 0;
    // Whether the row may scroll; when false the area is held at its start.
    bool enabled = true;
    // Column pitch in pixels; 0 or less reports no columns.
    double pitch = 0;
    // The first visible column (rows that mount their strips lazily).
    std::function<void(int)> onColumn;
    // Whether more content lies right of the visible part.
    std::function<void(bool)> onMore;
};

// Keeps the horizontal bar of the scroll area around a strip row in step
// with the shared bank position, both ways: a scroll by the user (wheel,
// trackpad, bar) is written to the bank, and a move of the bank from
// anywhere else (drag scrolling, a reset, the harness) scrolls the area.
//
// It rides on the row's content widget and works on whichever scroll area
// encloses that widget: it installs itself (queued) after every update and
// whenever the widget is re-parented or shown, re-uses its installation
// while the enclosing area stays the same, and lets go when there is none.
//
// It acts only while the area is visible in a window that is not minimised
// (a page hidden in a stack stays in its window, and its disabled row would
// otherwise keep pulling the bank to 0) and its configured revision is the
// bank's. Held at its start, it sends a stray bank position back to 0 only
// while no other row on screen scrolls the same bank: two rows can share
// the position (the overview above the console's own row), and the one
// that fits must not hold the other at its start. Reports go to the link's
// handlers on a later turn of the event loop, and only if they are still
// current then. GUI thread only.
class BankScrollAttachment : public ContentAttachment {
    Q_OBJECT
public:
    explicit BankScrollAttachment(QWidget* content, BankScroll* bank = nullptr);
    ~BankScrollAttachment() override;

    // Takes the row's configuration; a changed pitch reports the column anew.
    void update(BankScrollLink link);
    // The row is going away: lets go of its scroll area.

    QScrollArea* scroller() const { return scroller_; }
    // How many things it listens to (the bar, the bank, the window).
    int observationCount() const { return int(observations_.size()) + (window_ ? 1 : 0); }
    const std::optional<bool>& more() const { return more_; }
    const std::optional<int>& column() const { return column_; }
    const BankScrollLink& link() const { return link_; }
    // Enabled, installed, on screen and current: its row scrolls the bank.
    bool leads() const;

    void install() override;
    void uninstall() override;
    // The user moved the area.
    void scrolled();
    // The bank moved, the window came back, or the attachment was installed.
    void synchronize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Geometry {
        double x0 = 0; // the bar's position
        double max = 0; // document width less viewport width, at least 0
    };
    Geometry geometry() const;
    bool gate() const;
    bool showing() const;
    bool current() const;
    bool anotherLeads() const;
    void rangeChanged();
    void updateEdge(double x, double max);
    void updateColumn(double x);

    BankScroll& bank_;
    BankScrollLink link_;
    QPointer<QScrollArea> scroller_;
    std::vector<QMetaObject::Connection> observations_;
    QPointer<QWidget> window_; // watched for coming back from minimised
    bool applying_ = false;
    std::optional<bool> more_;
    std::optional<int> column_;
};
