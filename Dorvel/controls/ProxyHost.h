#pragma once

#include <QGraphicsView>
#include <QPointF>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QFocusEvent;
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

// A proxy takes the focus itself, also when its widget holds nothing the
// keyboard can work: Tab would stop there with nowhere to show it, and stay.
// Sets the focus policy of every proxy of the view's scene: only those with
// a control a user can reach (enabled, not hidden) take the focus. Called as
// the view takes it, so controls made or hidden since count. Says whether
// one takes it: a view with none passes Tab on rather than hold it itself.
bool setFocusPolicies(QGraphicsView* view);
// The reasons a view passes the focus on for when nothing in it takes it.
bool byTab(const QFocusEvent* event);
// After a view took the focus by Tab: the scene may keep none, or leave it
// with the proxy that had it last holding no control inside, and Tab would
// pass the page by. The first piece that takes the keyboard (the last,
// going back) is given it, and its first control (its last) with it.
void focusInside(QGraphicsView* view, const QFocusEvent* event);
// Gives the keyboard to the first control of the view's first piece that
// takes it (the last control of the last, going back).
void focusEnd(QGraphicsView* view, bool forward);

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

// A view that shows widgets through proxies in its scene and takes part in
// Tab like a plain page: it hands the keyboard to the first control inside
// (the last, going back), and passes Tab on when the scene holds none.
class ProxyView : public QGraphicsView {
public:
    using QGraphicsView::QGraphicsView;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Tab (Shift+Tab going back) from the last control of a piece (its
    // first): on to the next piece, or out of the view. False when the
    // piece holds a further control for the scene to move to.
    bool passEnd(bool forward);
};
