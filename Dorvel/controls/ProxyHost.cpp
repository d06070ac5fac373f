#include "controls/ProxyHost.h"

#include "controls/KeyboardFocus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

#include <algorithm>

namespace {

// The visible view that shows a hosted window through its proxy.
QGraphicsView* shownBy(const QWidget* top)
{
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy || !proxy->scene())
        return nullptr;
    const QList<QGraphicsView*> views = proxy->scene()->views();
    for (QGraphicsView* view : views) {
        if (view->isVisible())
            return view;
    }
    return views.isEmpty() ? nullptr : views.front();
}

// Whether `content` holds a control a user can reach by Tab: one that
// takes Tab, is enabled and is not hidden inside it.
bool takesTab(const QWidget* content)
{
    if (!content->isEnabled())
        return false;
    if (content->focusPolicy() & Qt::TabFocus)
        return true;
    const QList<QWidget*> inside = content->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(), [content](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(content);
    });
}

} // namespace

void ProxyHost::host(QWidget* content, QWidget* viewport, QGraphicsScene* scene, QGraphicsProxyWidget*& proxy,
                     bool direct)
{
    if (direct) {
        if (proxy) {
            proxy->setWidget(nullptr);
            delete proxy;
            proxy = nullptr;
        }
        content->setParent(viewport);
        content->move(0, 0);
        content->show();
    } else {
        proxy = embed(content, scene);
        proxy->setPos(0, 0);
        // Taken off the viewport, the content was hidden; the proxy shows it again.
        proxy->show();
    }
}

QGraphicsProxyWidget* ProxyHost::embed(QWidget* content, QGraphicsScene* scene)
{
    content->hide();
    content->setParent(nullptr);
    content->setUpdatesEnabled(true);
    return scene->addWidget(content);
}

bool ProxyHost::setFocusPolicies(QGraphicsView* view)
{
    bool reachable = false;
    if (!view->scene())
        return false;
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
        if (!proxy || !proxy->widget())
            continue;
        const bool takes = takesTab(proxy->widget());
        proxy->setFocusPolicy(takes ? Qt::WheelFocus : Qt::NoFocus);
        reachable = reachable || takes;
    }
    return reachable;
}

void ProxyView::focusInEvent(QFocusEvent* event)
{
    // Shown directly, a page's controls are the view's own children and
    // come next in the chain; through the scene they are reached by it.
    if (!ProxyHost::setFocusPolicies(this) && ProxyHost::byTab(event)) {
        // With nothing else in the window to take it, the keyboard rests
        // nowhere rather than here.
        KeyboardFocus::passOn(this, event->reason() == Qt::TabFocusReason);
        return;
    }
    QGraphicsView::focusInEvent(event);
    ProxyHost::focusInside(this, event);
}

bool ProxyHost::byTab(const QFocusEvent* event)
{
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

void ProxyHost::focusInside(QGraphicsView* view, const QFocusEvent* event)
{
    QGraphicsScene* scene = view->scene();
    if (!byTab(event) || !scene)
        return;
    // A scene counts the activations its views pass on; a view shown and
    // hidden by a page switch while its window changed state can leave it
    // counted inactive while it is on screen with the keyboard, and an
    // inactive scene gives its items no focus.
    if (!scene->isActive() && view->isActiveWindow() && view->isVisible()) {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(scene, &activate);
    }
    const auto* holder = dynamic_cast<QGraphicsProxyWidget*>(scene->focusItem());
    if (holder && holder->hasFocus() && holder->widget() && holder->widget()->focusWidget())
        return;
    // The first piece in reading order going forward, the last going back.
    const bool forward = event->reason() == Qt::TabFocusReason;
    QGraphicsProxyWidget* pick = nullptr;
    const auto before = [](const QGraphicsItem* a, const QGraphicsItem* b) {
        const QPointF pa = a->scenePos(), pb = b->scenePos();
        return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
    };
    for (QGraphicsItem* item : scene->items()) {
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
        if (!proxy || !proxy->widget() || !proxy->isVisible() || !(proxy->focusPolicy() & Qt::TabFocus))
            continue;
        if (!pick || (forward ? before(proxy, pick) : before(pick, proxy)))
            pick = proxy;
    }
    if (pick)
        pick->setFocus(event->reason());
}

QPointF ProxyHost::mapToScreen(const QWidget* w, const QPointF& local)
{
    const QWidget* top = w->window();
    if (QGraphicsView* view = shownBy(top)) {
        const QPointF inTop = QPointF(w->mapTo(top, QPoint(0, 0))) + local;
        const QPointF inScene = top->graphicsProxyWidget()->mapToScene(inTop);
        return mapToScreen(view->viewport(), view->mapFromScene(inScene));
    }
    return QPointF(w->mapToGlobal(QPoint(0, 0))) + local;
}

QWidget* ProxyHost::screenWindow(QWidget* w)
{
    QWidget* top = w->window();
    if (QGraphicsView* view = shownBy(top))
        return screenWindow(view);
    return top;
}
