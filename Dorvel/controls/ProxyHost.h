#pragma once

#include <QPointF>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QWidget;

// A view whose content is shown either straight on its viewport (drawn at
// full size, cheapest) or through a graphics proxy in its scene (drawn
// scaled). Moves `content` to the chosen host; `proxy` is the scene's proxy
// while there is one and none after a move to the viewport.
namespace ProxyHost {

void host(QWidget* content, QWidget* viewport, QGraphicsScene* scene, QGraphicsProxyWidget*& proxy, bool direct);

// Takes `content` from its parent into `scene` through a new proxy, hidden
// (showing it shows the proxy). A widget whose parent had its updates off
// at that moment (a stacked layout turns them off while it switches, and
// pages lay themselves out then) keeps them off once it is a window of its
// own, and its proxy would draw nothing: they are turned on again here.
QGraphicsProxyWidget* embed(QWidget* content, QGraphicsScene* scene);

// Where `local` in `w` stands on the screen: for a widget hosted through a
// proxy, where the view shows it (scaled), not where its own hidden window
// would be.
QPointF mapToScreen(const QWidget* w, const QPointF& local);
// The window on the screen that shows `w`: the window of the view that
// shows it when it is hosted through a proxy. A popup must be a child of
// this one: the child of a proxied widget is drawn inside the scene,
// clipped by the view, and is never a window of its own.
QWidget* screenWindow(QWidget* w);

} // namespace ProxyHost
