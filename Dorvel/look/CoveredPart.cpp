/*
 * Remembers the rectangle a drawer covers as a dynamic property on the covered root widget, and
 * lets views beneath it ask which part of themselves is covered. A query walks up from the view to
 * the nearest root with that property, crossing from a proxied page to its graphics view, then
 * intersects both in window coordinates and maps the overlap back to the view's own. Separately, a
 * mask lying outside a widget's rectangle marks it as blanked.
 */
#include "look/CoveredPart.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPolygonF>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* coverKey = "drawerCoverInWindow";

// The widget `w` is drawn in: its parent, or for a page a graphics view
// draws through a proxy, that view.
const QWidget* up(const QWidget* w)
{
    if (!w->isWindow())
        return w->parentWidget();
    if (QGraphicsProxyWidget* proxy = w->graphicsProxyWidget(); proxy && proxy->scene()) {
        const QList<QGraphicsView*> views = proxy->scene()->views();
        return views.isEmpty() ? nullptr : views.first();
    }
    return nullptr;
}
} // namespace

void CoveredPart::set(QWidget* root, const QRect& inWindow)
{
    const QRect before = root->property(coverKey).toRect();
    if (before == inWindow)
        return;
    // An invalid QVariant removes the dynamic property, so root() then walks on past this widget.
    root->setProperty(coverKey, inWindow.isEmpty() ? QVariant() : QVariant(inWindow));
    // Views that leave marks out repaint: the cheap way is to repaint what
    // lay under either edge.
    root->update();
    for (QWidget* w : root->findChildren<QWidget*>())
        w->update();
}

const QWidget* CoveredPart::root(const QWidget* w, QRect* inWindow)
{
    for (const QWidget* p = w; p; p = up(p)) {
        const QVariant v = p->property(coverKey);
        if (v.isValid()) {
            if (inWindow)
                *inWindow = v.toRect();
            return p;
        }
    }
    return nullptr;
}

QRect CoveredPart::inWindow(const QWidget* w)
{
    const QWidget* top = w;
    while (!top->isWindow() && top->parentWidget())
        top = top->parentWidget();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy)
        return QRect(at, w->size());
    const QList<QGraphicsView*> views = proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView*>();
    if (views.isEmpty())
        return {};
    QGraphicsView* view = views.first();
    const QPolygonF inScene = proxy->mapToScene(QRectF(at, QSizeF(w->size())));
    const QRectF inPort = view->viewportTransform().map(inScene).boundingRect();
    // The rectangle is in viewport coordinates so far; the recursive call adds the viewport's own
    // place, which also handles nested views.
    return inPort.translated(inWindow(view->viewport()).topLeft()).toAlignedRect();
}

QRect CoveredPart::of(const QWidget* w)
{
    QRect cover;
    if (!root(w, &cover) || cover.isEmpty() || w->size().isEmpty())
        return {};
    // A page a graphics view draws scaled: the drawer's place is scaled
    // back into the page's own coordinates.
    const QRect at = inWindow(w);
    const QRect both = at & cover;
    if (both.isEmpty() || at.isEmpty())
        return {};
    // A page 400 wide shown 200 wide gives sx = 2, so an overlap starting 50 from its left edge
    // starts at 100 in the page.
    const double sx = double(w->width()) / at.width();
    const double sy = double(w->height()) / at.height();
    const QRectF local((both.left() - at.left()) * sx, (both.top() - at.top()) * sy, both.width() * sx, both.height() * sy);
    return local.toAlignedRect() & w->rect();
}

QRegion CoveredPart::blankMask()
{
    // It must not be empty, since an empty region means no mask at all.
    return QRegion(-4, -4, 2, 2);
}

bool CoveredPart::blanked(const QWidget* w)
{
    for (const QWidget* p = w; p; p = up(p)) {
        const QRegion mask = p->mask();
        if (!mask.isEmpty() && !mask.intersects(p->rect()))
            return true;
    }
    return false;
}
