#include "controls/ProxyHost.h"

#include "controls/KeyboardFocus.h"
#include "look/CoveredPart.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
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
// takes Tab, is enabled, is not hidden inside it and shows (a drawer over
// it blanks it): a piece whose every control lies under the drawer would
// hold the keyboard where nothing shows it.
bool takesTab(const QWidget* content)
{
    if (!content->isEnabled() || CoveredPart::blanked(content))
        return false;
    if (content->focusPolicy() & Qt::TabFocus)
        return true;
    const QList<QWidget*> inside = content->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(), [content](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(content)
            && !CoveredPart::blanked(w);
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
    focusEnd(view, event->reason() == Qt::TabFocusReason);
}

void ProxyHost::focusEnd(QGraphicsView* view, bool forward)
{
    QGraphicsScene* scene = view->scene();
    if (!scene)
        return;
    // The first piece in reading order going forward, the last going back.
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
    if (!pick)
        return;
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // A piece that has the focus already hands it to its first control (its
    // last) only as it takes it again.
    if (pick->hasFocus())
        pick->clearFocus();
    pick->setFocus(reason);
}

bool ProxyView::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool back = key->key() == Qt::Key_Backtab
            || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (!held && (key->key() == Qt::Key_Tab || back) && passEnd(!back))
            return true;
    }
    return QGraphicsView::event(event);
}

bool ProxyView::passEnd(bool forward)
{
    QGraphicsScene* scene = isVisible() ? this->scene() : nullptr;
    auto* holder = scene ? dynamic_cast<QGraphicsProxyWidget*>(scene->focusItem()) : nullptr;
    QWidget* content = holder ? holder->widget() : nullptr;
    QWidget* at = content ? content->focusWidget() : nullptr;
    if (!at)
        return false;
    // A further control inside the piece: the piece moves there itself.
    for (QWidget* w = at;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == at || w == content)
            break;
        if (content->isAncestorOf(w) && KeyboardFocus::mayHold(w))
            return false;
    }
    // Past its last control (its first, going back): the next piece in
    // reading order, else on out of the view. A piece alone in its scene
    // would otherwise hand the focus round to itself and keep it for good.
    ProxyHost::setFocusPolicies(this);
    const auto before = [](const QGraphicsItem* a, const QGraphicsItem* b) {
        const QPointF pa = a->scenePos(), pb = b->scenePos();
        return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
    };
    QGraphicsProxyWidget* pick = nullptr;
    for (QGraphicsItem* item : scene->items()) {
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
        if (!proxy || proxy == holder || !proxy->widget() || !proxy->isVisible()
            || !(proxy->focusPolicy() & Qt::TabFocus))
            continue;
        const bool beyond = forward ? before(holder, proxy) : before(proxy, holder);
        if (beyond && (!pick || (forward ? before(proxy, pick) : before(pick, proxy))))
            pick = proxy;
    }
    if (pick) {
        pick->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    focusNextPrevChild(forward);
    return true;
}

bool ProxyView::focusNextPrevChild(bool next)
{
    const bool moved = QGraphicsView::focusNextPrevChild(next);
    // Off the end of the scene with no other stop in the window, the chain
    // comes back to this view, which has the focus already: Tab would stay
    // on the last control for good. It goes round the scene instead.
    if (hasFocus() && isVisible() && scene() && ProxyHost::setFocusPolicies(this)) {
        ProxyHost::focusEnd(this, next);
        return true;
    }
    return moved;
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
