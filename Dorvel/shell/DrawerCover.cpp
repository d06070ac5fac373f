#include "shell/DrawerCover.h"

#include "look/CoveredPart.h"


#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {
// The room a hidden piece kept before it was hidden, to give back.
constexpr const char* keptRoomKey = "drawerCoverKeptRoom";

// Hides a piece for the drawer without marking it hidden on purpose: a
// page that hides the piece itself meanwhile marks it so (Qt notes every
// explicit hide or show), and the piece then stays hidden when the drawer
// goes.
void coverHide(QWidget* w)
{
    w->hide();
    w->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

bool pageHid(const QWidget* w)
{
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}
} // namespace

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
    return std::any_of(hidden_.begin(), hidden_.end(), [w](const QPointer<QWidget>& p) { return p == w; });
}

bool DrawerCover::shown(const QWidget* w) const
{
    // Shown or hidden here; a widget with no room draws nothing.
    return (w->isWindow() ? w->graphicsProxyWidget() != nullptr : true) && (!w->isHidden() || (ours(w) && !pageHid(w)))
        && !w->size().isEmpty();
}

bool DrawerCover::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (applying_ || (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    QWidget* top = w->window();
    const bool beneath = top == root_->window() ? root_->isAncestorOf(w) : top->graphicsProxyWidget() != nullptr;
    if (beneath && !again_.isActive())
        again_.start();
    return false;
}

void DrawerCover::apply()
{
    // Showing and hiding lay pages out again, which may come back here:
    // that turn is taken once this one is done.
    if (applying_) {
        again_.start();
        return;
    }
    std::vector<QWidget*> found;
    if (!cover_.isEmpty() && root_->isVisible())
        collect(root_, found);
    // A page may rebuild, and delete, pieces while others show or hide.
    const std::vector<QPointer<QWidget>> hide(found.begin(), found.end());
    applying_ = true;
    // What the drawer no longer covers shows again, in the room it kept.
    const std::vector<QPointer<QWidget>> before = std::move(hidden_);
    hidden_.clear();
    for (const QPointer<QWidget>& w : before) {
        if (!w)
            continue;
        if (std::find(hide.begin(), hide.end(), w) != hide.end()) {
            hidden_.push_back(w);
            continue;
        }
        // A piece the page hid itself since stays hidden.
        if (!pageHid(w))
            w->show();
        if (!w)
            continue;
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(w->property(keptRoomKey).toBool());
        w->setSizePolicy(policy);
        w->setProperty(keptRoomKey, QVariant());
    }
    for (const QPointer<QWidget>& w : hide) {
        if (!w)
            continue;
        if (ours(w)) {
            // The page showed it again meanwhile.
            if (!w->isHidden())
                coverHide(w);
            continue;
        }
        // Hidden, the piece keeps its room: its neighbours stay where they
        // are, and no other piece slides under the drawer.
        QSizePolicy policy = w->sizePolicy();
        w->setProperty(keptRoomKey, policy.retainSizeWhenHidden());
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        hidden_.emplace_back(w);
        coverHide(w);
    }
    applying_ = false;
}

void DrawerCover::collect(QWidget* w, std::vector<QWidget*>& hide) const
{
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (child && !child->isWindow() && shown(child))
            visit(child, hide);
    }
    // A page a graphics view draws through proxies.
    if (auto* view = qobject_cast<QGraphicsView*>(w); view && view->scene()) {
        for (QGraphicsItem* item : view->scene()->items()) {
            auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
            if (proxy && proxy->widget() && shown(proxy->widget()))
                visit(proxy->widget(), hide);
        }
    }
}

void DrawerCover::visit(QWidget* w, std::vector<QWidget*>& hide) const
{
    const QRect r = CoveredPart::inWindow(w);
    const QRect both = r & cover_;
    if (both.width() <= 1 || both.height() <= 1)
        return; // clear of the drawer
    // A scroll bar is no piece of the page: hidden, it would leave its
    // list unscrollable.
    if (qobject_cast<QScrollBar*>(w))
        return;
    // What is wider than the drawer is the page's body: hidden, it would
    // leave a hole wider than the drawer itself. Its own pieces are hidden
    // instead. Anything narrower goes whole: a group that lost its title or
    // some of its keys would leave the rest alone beside the drawer.
    // A graphics view is looked into: its proxies are the pieces.
    if (r.width() <= cover_.width() && !qobject_cast<QGraphicsView*>(w)) {
        hide.push_back(w);
        return;
    }
    collect(w, hide);
}
