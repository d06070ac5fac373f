#include "look/CoveredPart.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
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

QRect CoveredPart::of(const QWidget* w)
{
    QRect cover;
    const QWidget* r = root(w, &cover);
    if (!r || cover.isEmpty())
        return {};
    // Pages drawn through a graphics view are scaled: they are looked at
    // piece by piece by the drawer itself.
    if (w->window() != r->window())
        return {};
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return cover.translated(-at) & w->rect();
}
