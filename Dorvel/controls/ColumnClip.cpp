#include "controls/ColumnClip.h"

#include "controls/ProxyHost.h"
#include "look/LayoutMarks.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QVariant>
#include <QChildEvent>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

const QString rowWatchName = QStringLiteral("dorvelColumnRowWatch");
// Set on a column once its row's watch hears it.
constexpr const char* watchedMark = "dorvelColumnWatched";

// Follows one row: any change of its place, size or columns (a column
// moving, resizing, showing or hiding as the row lays itself out, or one
// built later) reaches the clip of the view that shows it then (a page
// moves between views).
class RowWatch : public QObject {
public:
    explicit RowWatch(QWidget* row) : QObject(row), row_(row)
    {
        setObjectName(rowWatchName);
        row->installEventFilter(this);
    }

    // Hears `column` too, once.
    void hear(QWidget* column)
    {
        if (column->property(watchedMark).toBool())
            return;
        column->setProperty(watchedMark, true);
        column->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool moved = type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show
            || type == QEvent::Hide;
        if (watched == row_) {
            if (moved || type == QEvent::LayoutRequest || type == QEvent::ChildAdded
                || type == QEvent::ChildRemoved || type == QEvent::ParentChange)
                ColumnClip::watch(row_);
        } else if (moved && watched->parent() == row_) {
            ColumnClip::watch(row_);
        }
        return false;
    }

private:
    QWidget* row_;
};

// The painted pieces of a canvas, asked for as the clip is worked out.
class UnitSource : public QObject {
public:
    UnitSource(QWidget* canvas, std::function<ColumnClip::Units()> units) : QObject(canvas), units(std::move(units))
    {
        setObjectName(QStringLiteral("dorvelColumnUnits"));
    }
    std::function<ColumnClip::Units()> units;
};

// A pane that keeps a row's names in sight, placed as the view moves.
class PinSource : public QObject {
public:
    PinSource(QWidget* row, QWidget* pane, std::function<void(std::optional<double>)> place)
        : QObject(row), pane(pane), place(std::move(place))
    {
        setObjectName(QStringLiteral("dorvelColumnPin"));
    }
    QPointer<QWidget> pane;
    std::function<void(std::optional<double>)> place;
};

// What a canvas does once the view that shows it is clipped anew.
class FollowSource : public QObject {
public:
    FollowSource(QWidget* canvas, std::function<void()> then) : QObject(canvas), then(std::move(then))
    {
        setObjectName(QStringLiteral("dorvelColumnFollow"));
    }
    std::function<void()> then;
};

template<class T> T* sourceOf(QWidget* row, const QString& name)
{
    return static_cast<T*>(row->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

UnitSource* unitsOf(QWidget* row)
{
    return static_cast<UnitSource*>(
        row->findChild<QObject*>(QStringLiteral("dorvelColumnUnits"), Qt::FindDirectChildrenOnly));
}

RowWatch* watchOf(QWidget* row)
{
    return static_cast<RowWatch*>(row->findChild<QObject*>(rowWatchName, Qt::FindDirectChildrenOnly));
}

// The scroll area whose viewport shows `w`: a plain scroll area it lies
// in, or the graphics view that shows the window it is part of.
QAbstractScrollArea* areaOf(QWidget* w)
{
    // A list that places its rows in its own viewport is a canvas of that
    // viewport.
    if (auto* own = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); own && own->viewport() == w)
        return own;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QWidget* up = p->parentWidget();
        if (auto* area = up ? qobject_cast<QAbstractScrollArea*>(up->parentWidget()) : nullptr;
            area && area->viewport() == up)
            return area;
        if (p->isWindow()) {
            QGraphicsProxyWidget* proxy = p->graphicsProxyWidget();
            if (!proxy || !proxy->scene())
                return nullptr;
            const QList<QGraphicsView*> views = proxy->scene()->views();
            for (QGraphicsView* view : views) {
                if (view->isVisible())
                    return view;
            }
            // A view not shown yet (a page put in before its window opens)
            // clips it once it is.
            return views.value(0);
        }
    }
    return nullptr;
}

} // namespace

void ColumnClip::watch(QWidget* row)
{
    if (!watchOf(row)) {
        // A canvas's children are no columns: its pieces are painted.
        if (!unitsOf(row))
            LayoutMarks::markColumns(row);
        new RowWatch(row);
    }
    if (ColumnClip* clip = of(row)) {
        clip->add(row);
        clip->later();
    }
}

void ColumnClip::watchUnits(QWidget* canvas, std::function<Units()> units)
{
    if (UnitSource* source = unitsOf(canvas))
        source->units = std::move(units);
    else
        new UnitSource(canvas, std::move(units));
    watch(canvas);
}

void ColumnClip::changed(QWidget* canvas)
{
    watch(canvas);
}

void ColumnClip::watchPieces(QAbstractScrollArea* area)
{
    auto* clip = area->findChild<ColumnClip*>(QString(), Qt::FindDirectChildrenOnly);
    if (!clip)
        clip = new ColumnClip(area);
    clip->pieces_ = true;
    for (QObject* o : area->viewport()->children()) {
        if (o->isWidgetType())
            o->installEventFilter(clip);
    }
    clip->later();
}

void ColumnClip::pin(QWidget* row, QWidget* pane, std::function<void(std::optional<double>)> place)
{
    new PinSource(row, pane, std::move(place));
    watch(row);
}

void ColumnClip::follow(QWidget* canvas, std::function<void()> then)
{
    if (auto* source = sourceOf<FollowSource>(canvas, QStringLiteral("dorvelColumnFollow")))
        source->then = std::move(then);
    else
        new FollowSource(canvas, std::move(then));
    watch(canvas);
}

QRectF ColumnClip::shownPart(QWidget* w)
{
    const QRectF all(w->rect());
    QAbstractScrollArea* area = areaOf(w);
    if (!area)
        return all;
    QWidget* port = area->viewport();
    const QRegion mask = port->mask();
    const QRect keep = mask.isEmpty() ? port->rect() : mask.boundingRect() & port->rect();
    if (keep.isEmpty())
        return {};
    // The widget's place in the viewport, scaled as the view shows it.
    const QPointF origin = port->mapFromGlobal(ProxyHost::mapToScreen(w, QPointF(0, 0)).toPoint());
    const QPointF far = port->mapFromGlobal(ProxyHost::mapToScreen(w, QPointF(100, 100)).toPoint());
    const double sx = (far.x() - origin.x()) / 100;
    const double sy = (far.y() - origin.y()) / 100;
    if (sx <= 0 || sy <= 0)
        return all;
    const QRectF inW(QPointF((keep.left() - origin.x()) / sx, (keep.top() - origin.y()) / sy),
                     QPointF((keep.right() + 1 - origin.x()) / sx, (keep.bottom() + 1 - origin.y()) / sy));
    return inW & all;
}

void ColumnClip::moved(QWidget* content)
{
    if (!content)
        return;
    for (QObject* o : content->findChildren<QObject*>(rowWatchName)) {
        if (auto* row = qobject_cast<QWidget*>(o->parent()))
            watch(row);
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
    // The band the clip leaves empty is the area's own ground: the wheel
    // over it comes to the area, not its viewport.
    area->installEventFilter(this);
    for (QScrollBar* bar : { area->horizontalScrollBar(), area->verticalScrollBar() }) {
        // A scroll moves what is on screen now: the clip moves with it in
        // the same paint, or a cut column would flash at the edge.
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
    // The area is the clip's parent, compared as an object: while it is torn
    // down its events still come, and it is a scroll area no more.
    if (watched == parent()) {
        if (event->type() == QEvent::Wheel)
            return wheelOverBand(static_cast<QWheelEvent*>(event));
        return false;
    }
    // The viewport is compared as the widget it was watched as: while the
    // area is being torn down its events still come, and it is no longer a
    // scroll area.
    if (event->type() == QEvent::Resize && watched == viewport_.data())
        later();
    // What the view scrolls came, went or laid itself out again: its pieces
    // stand elsewhere.
    if (pieces_) {
        const QEvent::Type type = event->type();
        if (watched == viewport_.data() && type == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
            later();
        } else if (watched == viewport_.data() && type == QEvent::ChildRemoved) {
            later();
        } else if (watched != viewport_.data()
                   && (type == QEvent::LayoutRequest || type == QEvent::Resize || type == QEvent::Show)) {
            later();
        }
    }
    return false;
}

bool ColumnClip::wheelOverBand(QWheelEvent* wheel)
{
    if (!viewport_)
        return false;
    const QPointF at = viewport_->mapFrom(area_.data(), wheel->position());
    const QRegion mask = viewport_->mask();
    // Only a wheel over the band the clip took out of sight: one over the
    // frame, or one the viewport passed on (at the end of its scroll), goes
    // on as before.
    if (mask.isEmpty() || !viewport_->rect().contains(at.toPoint()) || mask.contains(at.toPoint()))
        return false;
    if (qobject_cast<QGraphicsView*>(area_.data())) {
        // A scene would hand it to the item under the pointer, hidden there:
        // the bar scrolls instead, as it does over an empty part of the scene.
        const QPoint delta = wheel->angleDelta();
        QCoreApplication::sendEvent(std::abs(delta.x()) > std::abs(delta.y()) ? area_->horizontalScrollBar()
                                                                              : area_->verticalScrollBar(),
                                    wheel);
        return wheel->isAccepted();
    }
    // As over what the view shows: the view's own wheel (a list stepping a
    // row a notch, a row that does not scroll by the wheel).
    QWheelEvent there(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                      wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
    QCoreApplication::sendEvent(viewport_.data(), &there);
    wheel->setAccepted(there.isAccepted());
    // Unused, it goes on to what holds the view.
    return there.isAccepted();
}

void ColumnClip::later()
{
    turn_.request();
}

QPair<int, int> ColumnClip::keptSpan(int length, const QList<QPair<int, int>>& units)
{
    return keptSpan(length, units, 0, length);
}

QPair<int, int> ColumnClip::keptSpan(int length, const QList<QPair<int, int>>& units, int atLeast, int atMost)
{
    return keptSpan(length, units, atLeast, atMost, {});
}

QPair<int, int> ColumnClip::keptSpan(int length, const QList<QPair<int, int>>& units, int atLeast, int atMost,
                                     const QList<Span>& groups)
{
    const auto inSight = [length](int start, int end) { return end > 0 && start < length && end > start; };
    int from = std::max(atLeast, 0);
    int to = std::min(atMost, length);
    bool cutStart = from > 0;
    bool cutEnd = to < length;
    // A unit cut by an edge takes the view's edge past its far end: what
    // lies beside it and overlaps it (a name drawn over the next column)
    // goes with it, not only what lies in its own span.
    for (const auto& [start, end] : units) {
        if (!inSight(start, end))
            continue;
        if (start < -tolerance) {
            cutStart = true;
            from = std::max(from, end);
        }
        if (end > length + tolerance) {
            cutEnd = true;
            to = std::min(to, start);
        }
    }
    // A group the view's edge runs beside keeps room for its title, or goes.
    for (const Span& g : groups) {
        if (!inSight(g.from, g.to))
            continue;
        if (g.from < -tolerance && g.to < g.least) {
            cutStart = true;
            from = std::max(from, g.to);
        }
        if (g.to > length + tolerance && length - g.from < g.least) {
            cutEnd = true;
            to = std::min(to, g.from);
        }
    }
    if (!cutStart && !cutEnd)
        return { 0, length };
    // A unit the new edge runs through goes too, and so on until no edge
    // cuts one.
    for (bool moved = true; moved && from < to;) {
        moved = false;
        for (const auto& [start, end] : units) {
            if (!inSight(start, end))
                continue;
            if (cutStart && start < from - tolerance && end > from + tolerance) {
                from = end;
                moved = true;
            }
            if (cutEnd && start < to - tolerance && end > to + tolerance) {
                to = start;
                moved = true;
            }
        }
        for (const Span& g : groups) {
            if (!inSight(g.from, g.to))
                continue;
            if (cutStart && g.from < from - tolerance && g.to > from + tolerance && g.to - from < g.least) {
                from = g.to;
                moved = true;
            }
            if (cutEnd && g.from < to - tolerance && g.to > to + tolerance && to - g.from < g.least) {
                to = g.from;
                moved = true;
            }
        }
    }
    // Each cut side ends at the outer edge of its outermost whole unit.
    int wholeStart = INT_MAX;
    int wholeEnd = INT_MIN;
    bool any = false;
    for (const auto& [start, end] : units) {
        any = any || inSight(start, end);
        if (!inSight(start, end) || start < from - tolerance || end > to + tolerance)
            continue;
        wholeStart = std::min(wholeStart, std::max(start, 0));
        wholeEnd = std::max(wholeEnd, std::min(end, length));
    }
    // Nothing to line up with: the edges stay where the blocks took them.
    if (!any)
        return { from, std::max(from, to) };
    if (wholeStart > wholeEnd)
        return { 0, 0 };
    return { cutStart ? wholeStart : 0, cutEnd ? wholeEnd : length };
}

QRect ColumnClip::kept(int width, int height, const QList<QPair<int, int>>& columns)
{
    const auto [left, right] = keptSpan(width, columns);
    if (right <= left)
        return {};
    return QRect(left, 0, right - left, height);
}

QList<QPair<int, int>> ColumnClip::pieces(int covered) const
{
    QList<QPair<int, int>> spans;
    QWidget* port = area_->viewport();
    const int height = port->height();
    // What the view shows: its viewport's widgets, and the pages its scene
    // shows through proxies.
    QList<QWidget*> tops;
    for (QObject* o : port->children()) {
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            tops.append(w);
    }
    if (auto* view = qobject_cast<QGraphicsView*>(area_.data()); view && view->scene()) {
        for (QGraphicsItem* item : view->scene()->items()) {
            auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
            if (proxy && proxy->widget() && proxy->isVisible())
                tops.append(proxy->widget());
        }
    }
    const auto toPort = [port](QWidget* w, QPointF at) {
        return port->mapFromGlobal(ProxyHost::mapToScreen(w, at).toPoint());
    };
    std::function<void(QWidget*, bool)> walk = [&](QWidget* w, bool top) {
        if (!w->isVisible() || (!top && w->isWindow()))
            return;
        bool inner = false;
        // A scroll area inside clips its own pieces: it is one piece here.
        if (top || !qobject_cast<QAbstractScrollArea*>(w)) {
            for (QObject* o : w->children()) {
                auto* child = qobject_cast<QWidget*>(o);
                if (!child || child->isWindow() || !child->isVisible())
                    continue;
                inner = true;
                walk(child, false);
            }
        }
        // A canvas says its pieces itself; a bare box draws nothing.
        const bool bare = w->metaObject() == &QWidget::staticMetaObject && !w->autoFillBackground();
        if (inner || top || bare || unitsOf(w))
            return;
        const QPoint a = toPort(w, QPointF(0, 0));
        const QPoint b = toPort(w, QPointF(w->width(), w->height()));
        if (b.x() <= covered + tolerance || b.y() <= 0 || a.y() >= height || (b.y() - a.y()) * 3 > height)
            return;
        spans.append({ a.y(), b.y() });
    };
    for (QWidget* w : tops)
        walk(w, true);
    return spans;
}

void ColumnClip::apply()
{
    if (!area_)
        return;
    QWidget* port = area_->viewport();
    const int width = port->width();
    const int height = port->height();
    QList<QPair<int, int>> spans;
    QList<QPair<int, int>> downs;
    QList<Span> groups;
    // Where a block cut by an edge takes the view's edges.
    int left = 0;
    int right = width;
    int top = 0;
    int bottom = height;
    const auto toPort = [port](QWidget* w, QPointF at) {
        return port->mapFromGlobal(ProxyHost::mapToScreen(w, at).toPoint());
    };
    rows_.removeAll(nullptr);
    // The panes that keep names in sight go where the view's left edge
    // stands now; what lies left of them is covered, not cut.
    int covered = INT_MIN;
    for (const QPointer<QWidget>& row : std::as_const(rows_)) {
        for (QObject* o : row->children()) {
            if (o->objectName() != QLatin1String("dorvelColumnPin"))
                continue;
            auto* pin = static_cast<PinSource*>(o);
            if (!pin->pane || !pin->place)
                continue;
            QWidget* parent = pin->pane->parentWidget();
            std::optional<double> edge;
            if (parent && row->isVisible() && areaOf(row) == area_) {
                const double origin = toPort(parent, QPointF(0, 0)).x();
                const double scale = (toPort(parent, QPointF(100, 0)).x() - origin) / 100;
                if (scale > 0)
                    edge = -origin / scale;
            }
            pin->place(edge);
            if (pin->pane->isVisible())
                covered = std::max(covered, toPort(pin->pane, QPointF(pin->pane->width(), 0)).x());
        }
    }
    const auto coveredSpan = [covered](int to) { return to <= covered + tolerance; };
    for (const QPointer<QWidget>& row : std::as_const(rows_)) {
        RowWatch* watch = watchOf(row);
        for (QObject* o : row->children()) {
            auto* column = qobject_cast<QWidget*>(o);
            if (!column || column->isWindow())
                continue;
            // Hidden ones as well, so that their showing is heard.
            if (watch)
                watch->hear(column);
        }
        // A row that moved to another view, or is out of sight, cuts nothing here.
        if (!row->isVisible() || areaOf(row) != area_)
            continue;
        if (UnitSource* source = unitsOf(row)) {
            const Units units = source->units ? source->units() : Units {};
            for (const auto& [from, to] : units.across) {
                const QPair<int, int> span { toPort(row, QPointF(from, 0)).x(), toPort(row, QPointF(to, 0)).x() };
                if (!coveredSpan(span.second))
                    spans.append(span);
            }
            for (const auto& [from, to] : units.down)
                downs.append({ toPort(row, QPointF(0, from)).y(), toPort(row, QPointF(0, to)).y() });
            for (const Group& g : units.groups) {
                const int a = toPort(row, QPointF(g.from, 0)).x();
                const int b = toPort(row, QPointF(g.to, 0)).x();
                const int least = toPort(row, QPointF(g.from + g.least, 0)).x() - a;
                if (!coveredSpan(b))
                    groups.append({ std::max(a, covered), b, least });
            }
            for (const QRectF& block : units.blocks) {
                const QRect r(toPort(row, block.topLeft()), toPort(row, block.bottomRight()));
                if (!r.intersects(port->rect()) || coveredSpan(r.right() + 1))
                    continue;
                // Whole, it keeps its columns in sight.
                if (port->rect().adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(r)) {
                    spans.append({ r.left(), r.right() + 1 });
                    continue;
                }
                // Cut by an edge, it is taken out whole with the band of the
                // view between it and the nearer edge, so no hole is left
                // where it was: a low block (a row of keys) takes a band
                // across the top or the bottom, a tall one (a meter beside
                // the rows) a band down its side.
                if (r.height() * 3 < height) {
                    if (r.top() + r.bottom() < height)
                        top = std::max(top, r.bottom() + 1);
                    else
                        bottom = std::min(bottom, r.top());
                } else if (r.left() + r.right() < width) {
                    left = std::max(left, r.right() + 1);
                } else {
                    right = std::min(right, r.left());
                }
            }
            continue;
        }
        for (QObject* o : row->children()) {
            auto* column = qobject_cast<QWidget*>(o);
            if (!column || column->isWindow() || column->isHidden() || column->width() <= 0)
                continue;
            const QPair<int, int> span { toPort(column, QPointF(0, 0)).x(), toPort(column, QPointF(column->width(), 0)).x() };
            if (!coveredSpan(span.second))
                spans.append(span);
        }
    }
    // Scrolled down, no piece shows in part at the top or the bottom.
    if (pieces_ && area_->verticalScrollBar()->maximum() > 0)
        downs.append(pieces(covered));
    const auto [from, to] = keptSpan(width, spans, left, right, groups);
    // Down, the view also ends where a block took it.
    const auto [over, under] = downs.isEmpty() ? QPair<int, int>(std::max(top, 0), std::min(bottom, height))
                                               : keptSpan(height, downs, top, bottom);
    const QRect keep = to > from && under > over ? QRect(from, over, to - from, under - over) : QRect();
    if (keep == port->rect()) {
        if (!port->mask().isEmpty())
            port->clearMask();
    } else {
        // Nothing whole in sight still masks the cut ones away.
        const QRegion region = keep.isEmpty() ? QRegion(-4, -4, 2, 2) : QRegion(keep);
        if (port->mask() != region)
            port->setMask(region);
    }
    for (const QPointer<QWidget>& row : std::as_const(rows_)) {
        if (!row || areaOf(row) != area_)
            continue;
        if (auto* follow = sourceOf<FollowSource>(row, QStringLiteral("dorvelColumnFollow")); follow && follow->then)
            follow->then();
    }
}
