#include "presets/PresetRowArea.h"

#include "controls/ColumnClip.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace {

// Before it is shown, an area lays rows into this much height.
constexpr int hiddenRoom = 800;

// Out of the tree at once (lookups no longer find it), freed once the event
// that may still be running on it has ended.
void drop(QWidget* w)
{
    if (!w)
        return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

} // namespace

PresetRowArea::PresetRowArea(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A list longer than a low window is reached with a shown bar.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false); // the sheet's colour shows through
    // Rows fill with the roles of the sheet (a divider its window colour),
    // not the viewport's base colour.
    viewport()->setBackgroundRole(QPalette::NoRole);
    verticalScrollBar()->setSingleStep(1);
    // The top row always starts at the top; the bottom edge would run
    // through the row below the last one that fits. That row shows not at
    // all (and takes no click) rather than cut, as in every scrolled view.
    ColumnClip::watchUnits(viewport(), [this] {
        ColumnClip::Units units;
        const int room = viewport()->height();
        for (const auto& [index, r] : rows_) {
            if (!r.widget || r.widget->isHidden())
                continue;
            const QRect g = r.widget->geometry();
            // A row taller than the view never shows whole: its top shows
            // rather than nothing.
            if (g.height() > room)
                continue;
            units.down.append({ double(g.top()), double(g.bottom() + 1) });
        }
        return units;
    });
}

void PresetRowArea::setRows(int count, Make make, int first, int bottom)
{
    for (auto& [index, r] : rows_)
        drop(r.widget);
    rows_.clear();
    count_ = std::max(0, count);
    make_ = std::move(make);
    bottom_ = bottom;
    wanted_ = std::max(0, first);
    updateRange();
    place();
}

int PresetRowArea::first() const
{
    return verticalScrollBar()->value();
}

std::map<int, QWidget*> PresetRowArea::built() const
{
    std::map<int, QWidget*> out;
    for (const auto& [index, r] : rows_) {
        if (r.widget)
            out.emplace(index, r.widget.data());
    }
    return out;
}

const PresetRowArea::Built& PresetRowArea::row(int index)
{
    Built& slot = rows_[index];
    if (!slot.widget) {
        const Row made = make_(index, viewport());
        slot = Built { made.widget, made.inset, made.gap };
    }
    return slot;
}

int PresetRowArea::rowHeight(int index, int width)
{
    const Built& r = row(index);
    const int w = width - 2 * r.inset;
    return r.widget->hasHeightForWidth() ? r.widget->heightForWidth(w) : r.widget->sizeHint().height();
}

int PresetRowArea::roomHeight() const
{
    return isVisible() ? viewport()->height() : std::max(viewport()->height(), hiddenRoom);
}

void PresetRowArea::updateRange()
{
    // The first row from which the rest fit the room at `width`.
    const int room = roomHeight() - bottom_;
    const auto fitFrom = [&](int width) {
        int below = 0; // the rows after i with their gaps
        for (int i = count_ - 1; i >= 0; --i) {
            const int h = rowHeight(i, width);
            if ((i == 0 ? row(i).gap : 0) + h + below > room)
                return std::min(i + 1, count_ - 1); // a last row taller than the room still gets the top
            below += row(i).gap + h;
        }
        return 0;
    };
    // Everything fitting at the full width needs no bar; else the bar takes
    // its width and the rows wrap to what is left.
    const int full = contentsRect().width();
    int last = fitFrom(full);
    if (last > 0)
        last = fitFrom(full - verticalScrollBar()->sizeHint().width());
    ranging_ = true;
    verticalScrollBar()->setRange(0, last);
    verticalScrollBar()->setValue(std::min(wanted_, last));
    ranging_ = false;
}

void PresetRowArea::place()
{
    const int width = viewport()->width();
    const int room = roomHeight();
    std::set<int> keep;
    int y = 0;
    int whole = 0;
    for (int i = first(); i < count_ && y < room; ++i) {
        const Built& r = row(i);
        if (i == 0 || i > first())
            y += r.gap;
        const int h = rowHeight(i, width);
        r.widget->setGeometry(r.inset, y, width - 2 * r.inset, h);
        r.widget->show();
        r.widget->raise(); // children in list order, whichever was made first
        keep.insert(i);
        y += h;
        if (y <= room)
            ++whole;
    }
    verticalScrollBar()->setPageStep(std::max(1, whole));
    // Rows out of view go; the next scroll makes them again.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        drop(it->second.widget);
        it = rows_.erase(it);
    }
}

void PresetRowArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    place();
}

void PresetRowArea::scrollContentsBy(int, int)
{
    if (!ranging_)
        wanted_ = first();
    place();
}

void PresetRowArea::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // One row per notch, about the distance a notch scrolled in pixels.
    wheel_ += event->angleDelta().y();
    const int rows = wheel_ / 120;
    wheel_ -= rows * 120;
    if (rows != 0)
        verticalScrollBar()->setValue(first() - rows);
    event->accept();
}
