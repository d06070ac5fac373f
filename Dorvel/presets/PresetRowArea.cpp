#include "presets/PresetRowArea.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace {

constexpr int sideMargin = 8;
constexpr int bottomMargin = 8;
constexpr int rowSpacing = 2;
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
    verticalScrollBar()->setSingleStep(1);
}

void PresetRowArea::setRows(int count, Make make, int first)
{
    for (auto& [index, w] : rows_)
        drop(w);
    rows_.clear();
    count_ = std::max(0, count);
    make_ = std::move(make);
    wanted_ = std::max(0, first);
    updateRange();
    place();
}

int PresetRowArea::first() const
{
    return verticalScrollBar()->value();
}

QWidget* PresetRowArea::row(int index)
{
    QPointer<QWidget>& slot = rows_[index];
    if (!slot)
        slot = make_(index, viewport());
    return slot;
}

int PresetRowArea::rowHeight(int index, int width)
{
    QWidget* w = row(index);
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

int PresetRowArea::roomHeight() const
{
    return isVisible() ? viewport()->height() : std::max(viewport()->height(), hiddenRoom);
}

void PresetRowArea::updateRange()
{
    // Rows to the end that fit the room below `from`, at `width`.
    const int room = roomHeight() - bottomMargin;
    const auto fitFrom = [&](int width) {
        int used = 0;
        int i = count_ - 1;
        for (; i >= 0; --i) {
            used += rowHeight(i, width) + (i < count_ - 1 ? rowSpacing : 0);
            if (used > room)
                break;
        }
        // The last row alone may be taller than the room: it still gets the top.
        return std::min(i + 1, std::max(0, count_ - 1));
    };
    // Everything fitting at the full width needs no bar; else the bar takes
    // its width and the rows wrap to what is left.
    const int full = contentsRect().width() - 2 * sideMargin;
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
    const int width = viewport()->width() - 2 * sideMargin;
    const int room = roomHeight();
    std::set<int> keep;
    int y = 0;
    int whole = 0;
    for (int i = first(); i < count_ && y < room; ++i) {
        QWidget* w = row(i);
        const int h = rowHeight(i, width);
        w->setGeometry(sideMargin, y, width, h);
        w->show();
        keep.insert(i);
        y += h;
        if (y <= room)
            ++whole;
        y += rowSpacing;
    }
    verticalScrollBar()->setPageStep(std::max(1, whole));
    // Rows out of view go; the next scroll makes them again.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        drop(it->second);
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
