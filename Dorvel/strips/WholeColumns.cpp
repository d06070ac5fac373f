#include "strips/WholeColumns.h"

#include <QEvent>
#include <QVariant>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {
// Set on a column once this watches it.
constexpr const char* watchedMark = "dorvelWholeColumnsWatched";
} // namespace

WholeColumns::WholeColumns(QScrollArea* area) : QObject(area), area_(area), viewport_(area->viewport())
{
    area->viewport()->installEventFilter(this);
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &WholeColumns::apply);
    connect(area->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &WholeColumns::apply);
    apply();
}

bool WholeColumns::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (viewport_ && watched == viewport_ && (type == QEvent::Resize || type == QEvent::ChildAdded)) {
        apply();
    } else if (watched == content_
               && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::LayoutRequest
                   || type == QEvent::ChildAdded)) {
        apply();
    } else if (content_ && watched->parent() == content_ && watched->isWidgetType()
               && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)) {
        apply();
    }
    return false;
}

QScrollArea* WholeColumns::area() const
{
    // A checked cast: a scroll area being destroyed is a plain widget by the
    // time its children go, and a static cast to it would be wrong.
    return qobject_cast<QScrollArea*>(area_.data());
}

void WholeColumns::apply()
{
    QScrollArea* area = this->area();
    if (!area)
        return;
    QWidget* content = area->widget();
    if (content != content_) {
        if (content_)
            content_->removeEventFilter(this);
        content_ = content;
        if (content_)
            content_->installEventFilter(this);
    }
    QWidget* port = area->viewport();
    if (!content_) {
        port->clearMask();
        return;
    }
    // The part of the row in sight, in the row's coordinates.
    const int shownLeft = -content_->x();
    const int shownRight = shownLeft + port->width();
    int left = INT_MAX;
    int right = INT_MIN;
    bool cut = false;
    for (QObject* o : content_->children()) {
        auto* column = qobject_cast<QWidget*>(o);
        if (!column || column->isWindow())
            continue;
        // Columns are watched too, each once (hidden ones as well, so that
        // their showing is heard): they move and resize as the row lays
        // itself out, and lazily built ones arrive later.
        if (!column->property(watchedMark).toBool()) {
            column->setProperty(watchedMark, true);
            column->installEventFilter(this);
        }
        if (column->isHidden() || column->geometry().isEmpty())
            continue;
        const QRect g = column->geometry();
        if (g.right() < shownLeft || g.left() > shownRight - 1)
            continue;
        if (g.left() < shownLeft || g.right() > shownRight - 1) {
            cut = true;
            continue;
        }
        left = std::min(left, g.left());
        right = std::max(right, g.right());
    }
    if (!cut) {
        if (!port->mask().isEmpty())
            port->clearMask();
        return;
    }
    // Nothing whole in sight still masks the cut ones away.
    const QRect keep = left <= right ? QRect(left - shownLeft, 0, right - left + 1, port->height()) : QRect(-4, -4, 2, 2);
    if (port->mask() != QRegion(keep))
        port->setMask(keep);
}
