#include "controls/KeyboardFocus.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

// The widget the keyboard last moved the focus to (Tab, Back-tab, a
// shortcut) in each window, as its focus event said; a click or a program
// moving the focus elsewhere in that window forgets it, the window coming
// back or a popup closing do not. Read from the focus events themselves: a
// control drawn through a proxy lies in a window of its own that never
// hears how the focus came. Kept per window because one Tab can move the
// focus in two: out of a page drawn through a scene, its own window moves
// on to its next control while the main window's focus goes to the drawer
// beside it, and the later event must not take the ring from the control
// that has the keyboard.
class KeyboardFocusWatcher : public QObject {
public:
    bool holds(const QWidget* w) const
    {
        const auto found = byWindow_.constFind(w->window());
        return found != byWindow_.constEnd() && found.value() == w;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Only a widget that has the focus as it hears so: a view passing
        // Tab on can send a focus event to a control it then does not give
        // the focus to.
        if (!widget->hasFocus())
            return false;
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason: remember(widget, widget); break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason: break;
        default: remember(widget, nullptr); break;
        }
        return false;
    }

private:
    void remember(QWidget* widget, QWidget* tabbed)
    {
        // Windows gone leave entries whose widget went with them.
        for (auto it = byWindow_.begin(); it != byWindow_.end();)
            it = it.value() ? std::next(it) : byWindow_.erase(it);
        const QWidget* window = widget->window();
        if (tabbed)
            byWindow_.insert(window, tabbed);
        else
            byWindow_.remove(window);
    }

    QHash<const QWidget*, QPointer<QWidget>> byWindow_;
};

KeyboardFocusWatcher& watcher()
{
    static KeyboardFocusWatcher* watch = [] {
        auto* made = new KeyboardFocusWatcher;
        made->setParent(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    return *watch;
}

} // namespace

void KeyboardFocus::watch()
{
    watcher();
}

bool KeyboardFocus::reached(const QWidget* w)
{
    return w->hasFocus() && watcher().holds(w);
}
