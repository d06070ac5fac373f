#include "controls/ColumnClip.h"

#include "controls/ProxyHost.h"
#include "look/LayoutMarks.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>

#include <algorithm>

namespace {

// Follows one row: any change of its place, size or columns reaches the
// clip of the view that shows it then (a page moves between views).
class RowWatch : public QObject {
public:
    explicit RowWatch(QWidget* row) : QObject(row), row_(row) { row->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
        case QEvent::ChildAdded:
        case QEvent::ParentChange:
            if (watched == row_)
                ColumnClip::watch(row_);
            break;
        default: break;
        }
        return false;
    }

private:
    QWidget* row_;
};

// The scroll area whose viewport shows `w`: a plain scroll area it lies
// in, or the graphics view that shows the window it is part of.
QAbstractScrollArea* areaOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QWidget* up = p->parentWidget();
        if (auto* area = up ? qobject_cast<QAbstractScrollArea*>(up->parentWidget()) : nullptr;
            area && area->viewport() == up)
            return area;
        if (p->isWindow()) {
            QGraphicsProxyWidget* proxy = p->graphicsProxyWidget();
            if (!proxy || !proxy->scene())
                return nullptr;
            for (QGraphicsView* view : proxy->scene()->views()) {
                if (view->isVisible())
                    return view;
            }
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

void ColumnClip::watch(QWidget* row)
{
    if (!LayoutMarks::columns(row)) {
        LayoutMarks::markColumns(row);
        new RowWatch(row);
    }
    if (ColumnClip* clip = of(row)) {
        clip->add(row);
        clip->later();
    }
}

ColumnClip* ColumnClip::of(QWidget* row)
{
    QAbstractScrollArea* area = areaOf(row);
    if (!area)
        return nullptr;
    if (auto* clip = area->findChild<ColumnClip*>(QString(), Qt::FindDirectChildrenOnly))
        return clip;
    return new ColumnClip(area);
}

ColumnClip::ColumnClip(QAbstractScrollArea* area) : QObject(area), area_(area), viewport_(area->viewport())
{
    viewport_->installEventFilter(this);
    for (QScrollBar* bar : { area->horizontalScrollBar(), area->verticalScrollBar() }) {
        connect(bar, &QScrollBar::valueChanged, this, &ColumnClip::apply);
        connect(bar, &QScrollBar::rangeChanged, this, &ColumnClip::later);
    }
}

void ColumnClip::add(QWidget* row)
{
    if (!rows_.contains(row))
        rows_.append(row);
}

bool ColumnClip::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is compared as the widget it was watched as: while the
    // area is being torn down its events still come, and it is no longer a
    // scroll area.
    if (event->type() == QEvent::Resize && watched == viewport_.data())
        later();
    return false;
}

void ColumnClip::later()
{
    turn_.request();
}

void ColumnClip::apply()
{
    if (!area_)
        return;
    QWidget* port = area_->viewport();
    const int width = port->width();
    // What stays in sight across the viewport's width.
    int keepLeft = 0;
    int keepRight = width;
    rows_.removeAll(nullptr);
    for (const QPointer<QWidget>& row : std::as_const(rows_)) {
        // A row that moved to another view, or is out of sight, cuts nothing here.
        if (!row->isVisible() || areaOf(row) != area_)
            continue;
        for (QObject* o : row->children()) {
            auto* column = qobject_cast<QWidget*>(o);
            if (!column || column->isWindow() || column->isHidden() || column->width() <= 0)
                continue;
            const QPoint at = port->mapFromGlobal(ProxyHost::mapToScreen(column, QPointF(0, 0)).toPoint());
            const QPoint end = port->mapFromGlobal(
                ProxyHost::mapToScreen(column, QPointF(column->width(), column->height())).toPoint());
            const int left = at.x();
            const int right = end.x(); // one past the column
            if (right <= 0 || left >= width)
                continue;
            // Half a pixel of rounding is no cut.
            if (left < -1)
                keepLeft = std::max(keepLeft, right);
            if (right > width + 1)
                keepRight = std::min(keepRight, left);
        }
    }
    const QRect keep(keepLeft, 0, std::max(0, keepRight - keepLeft), port->height());
    if (keep.width() == width) {
        if (!port->mask().isEmpty())
            port->clearMask();
        return;
    }
    // Nothing whole in sight still masks the cut ones away.
    const QRegion region = keep.isEmpty() ? QRegion(-4, -4, 2, 2) : QRegion(keep);
    if (port->mask() != region)
        port->setMask(region);
}
