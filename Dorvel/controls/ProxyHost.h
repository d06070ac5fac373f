#pragma once

class QGraphicsProxyWidget;
class QGraphicsScene;
class QWidget;

// A view whose content is shown either straight on its viewport (drawn at
// full size, cheapest) or through a graphics proxy in its scene (drawn
// scaled). Moves `content` to the chosen host; `proxy` is the scene's proxy
// while there is one and none after a move to the viewport.
namespace ProxyHost {

void host(QWidget* content, QWidget* viewport, QGraphicsScene* scene, QGraphicsProxyWidget*& proxy, bool direct);

} // namespace ProxyHost
