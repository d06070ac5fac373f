#include "controls/ProxyHost.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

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
