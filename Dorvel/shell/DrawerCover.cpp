#include "shell/DrawerCover.h"

#include "controls/KeyboardFocus.h"
#include "look/CoveredPart.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

DrawerCover::DrawerCover(QWidget* root)
    : QObject(root)
    , root_(root)
{
    again_.setSingleShot(true);
    again_.setInterval(0);
    connect(&again_, &QTimer::timeout, this, [this] { apply(); });
}

DrawerCover::~DrawerCover()
{
    if (watching_)
        qApp->removeEventFilter(this);
}

void DrawerCover::setCover(const QRect& inWindow)
{
    cover_ = inWindow;
    // Views that paint their own marks leave out those the drawer would cut.
    CoveredPart::set(root_, cover_);
    // Pages lay themselves out, build and rebuild their pieces while the
    // drawer lies there: what shows, moves or resizes is looked at again.
    const bool watch = !cover_.isEmpty();
    if (watch != watching_) {
        watching_ = watch;
        if (watch)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    apply();
    // Layouts that the change itself set off settle in the next turn.
    again_.start();
}

bool DrawerCover::ours(const QWidget* w) const
{
    return std::any_of(blanked_.begin(), blanked_.end(), [w](const Blanked& b) { return b.piece == w; });
}

bool DrawerCover::shown(const QWidget* w)
{
    // Shown here; a widget with no room draws nothing.
    return (w->isWindow() ? w->graphicsProxyWidget() != nullptr : true) && !w->isHidden() && !w->size().isEmpty();
}

bool DrawerCover::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::FocusIn && type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
        || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // The keyboard passes over a blanked piece: Tab to it (or a label's
    // shortcut that hands it the focus) goes on to the next widget.
    if (type == QEvent::FocusIn) {
        if (blanked_.empty() || !w->hasFocus() || !CoveredPart::blanked(w) || CoveredPart::root(w) != root_)
            return false;
        KeyboardFocus::passOn(w, static_cast<QFocusEvent*>(event)->reason() != Qt::BacktabFocusReason);
        // Moved on, the piece hears no more of a focus it no longer has.
        return !w->hasFocus();
    }
    if (applying_)
        return false;
    QWidget* top = w->window();
    const bool beneath = top == root_->window() ? root_->isAncestorOf(w) : top->graphicsProxyWidget() != nullptr;
    if (beneath && !again_.isActive())
        again_.start();
    return false;
}

void DrawerCover::apply()
{
    // A page may lay itself out again while pieces change, which may come
    // back here: that turn is taken once this one is done.
    if (applying_) {
        again_.start();
        return;
    }
    std::vector<QWidget*> found;
    if (!cover_.isEmpty() && root_->isVisible())
        collect(root_, found);
    // A page may rebuild, and delete, pieces meanwhile.
    const std::vector<QPointer<QWidget>> blank(found.begin(), found.end());
    applying_ = true;
    const QRegion nothing = CoveredPart::blankMask();
    // A parent may paint something of its piece (a frame round it).
    const auto changed = [](QWidget* w) {
        if (QWidget* parent = w->parentWidget())
            parent->update();
    };
    // What the drawer no longer covers shows again, with the mask it had.
    std::vector<Blanked> before = std::move(blanked_);
    blanked_.clear();
    for (Blanked& b : before) {
        if (!b.piece)
            continue;
        if (std::find(blank.begin(), blank.end(), b.piece) != blank.end()) {
            // The page gave it a mask of its own meanwhile (a shape that
            // follows its size): that one comes back later.
            if (b.piece->mask() != nothing) {
                b.own = b.piece->mask();
                b.piece->setMask(nothing);
            }
            blanked_.push_back(std::move(b));
            continue;
        }
        if (b.own.isEmpty())
            b.piece->clearMask();
        else
            b.piece->setMask(b.own);
        changed(b.piece);
    }
    for (const QPointer<QWidget>& w : blank) {
        if (!w || ours(w))
            continue;
        blanked_.push_back(Blanked { w, w->mask() });
        w->setMask(nothing);
        changed(w);
    }
    applying_ = false;
    // The keyboard leaves a piece it can no longer see, for nowhere: no
    // key typed next may press a control nobody chose.
    if (QWidget* focus = QApplication::focusWidget(); focus && !blanked_.empty() && CoveredPart::blanked(focus)
        && CoveredPart::root(focus) == root_)
        focus->clearFocus();
}

void DrawerCover::collect(QWidget* w, std::vector<QWidget*>& blank) const
{
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (child && !child->isWindow() && shown(child))
            visit(child, blank);
    }
    // A page a graphics view draws through proxies.
    if (auto* view = qobject_cast<QGraphicsView*>(w); view && view->scene()) {
        for (QGraphicsItem* item : view->scene()->items()) {
            auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
            if (proxy && proxy->widget() && shown(proxy->widget()))
                visit(proxy->widget(), blank);
        }
    }
}

void DrawerCover::visit(QWidget* w, std::vector<QWidget*>& blank) const
{
    const QRect r = CoveredPart::inWindow(w);
    const QRect both = r & cover_;
    if (both.width() <= 1 || both.height() <= 1)
        return; // clear of the drawer
    // A scroll bar is no piece of the page: blanked, it would leave its
    // list unscrollable.
    if (qobject_cast<QScrollBar*>(w))
        return;
    // What is wider than the drawer is the page's body: blanked, it would
    // leave a hole wider than the drawer itself. Its own pieces are blanked
    // instead. Anything narrower goes whole: a group that lost its title or
    // some of its keys would leave the rest alone beside the drawer.
    // A graphics view is looked into: its proxies are the pieces.
    if (r.width() <= cover_.width() && !qobject_cast<QGraphicsView*>(w)) {
        blank.push_back(w);
        return;
    }
    collect(w, blank);
}
