#pragma once

#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QStringList>
#include <QWidget>

#include <functional>

// Where every shown widget of `window` stands, one line each: its place in
// the tree, its class, its position in its parent and its size. Widgets a
// graphics view draws scaled are walked through the view's scene. Two
// windows laid out alike give the same lines.
inline QStringList widgetPlaces(QWidget* window)
{
    QStringList out;
    std::function<void(QWidget*, const QString&)> walk = [&](QWidget* w, const QString& path) {
        out << path + QStringLiteral(" ") + QString::fromLatin1(w->metaObject()->className())
                + QStringLiteral(" %1,%2 %3×%4")
                      .arg(w == window ? 0 : w->x())
                      .arg(w == window ? 0 : w->y())
                      .arg(w->width())
                      .arg(w->height());
        int k = 0;
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child && !child->isWindow() && child->isVisible())
                walk(child, path + QLatin1Char('/') + QString::number(k++));
        }
        if (auto* view = qobject_cast<QGraphicsView*>(w); view && view->scene()) {
            for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder)) {
                auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
                if (proxy && proxy->widget() && proxy->isVisible())
                    walk(proxy->widget(), path + QStringLiteral("/scene") + QString::number(k++));
            }
        }
    };
    walk(window, QStringLiteral("."));
    return out;
}
