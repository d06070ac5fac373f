#include "controls/KeyboardFocus.h"

#include "controls/ProxyHost.h"
#include "look/CoveredPart.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsView>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The widgets a hand-on under way is leaving, the outermost first.
std::vector<const QWidget*>& leaving()
{
    static std::vector<const QWidget*> list;
    return list;
}

bool beingLeft(const QWidget* w)
{
    const auto& list = leaving();
    return std::find(list.begin(), list.end(), w) != list.end();
}

// A key that may press, turn or type into a control.
bool acting(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return false;
    default: return true;
    }
}

// A control among the main window's pages and panels, as opposed to one of
// a popup, a dialog, a box or a window of its own (the settings window's
// lists), which take their keys as they always did.
bool inMainWindow(QWidget* w)
{
    if (w->window()->windowType() == Qt::Popup)
        return false;
    QWidget* shown = ProxyHost::screenWindow(w);
    return shown && shown->windowType() == Qt::Window && qobject_cast<QMainWindow*>(shown);
}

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
//
// A click anywhere ends every claim: the control Tab had reached loses its
// ring and takes no typed key until Tab brings the keyboard back. The user's hand went to the mouse; a word typed after a
// click on a top-bar or drawer key is not meant for a selector reached
// minutes ago.
//
// A focus move for Tab's reason counts only while Tab was the user's last
// key, with no click since: Qt moves the focus on for that reason by
// itself when the widget holding it is hidden or disabled (a drawer
// closing round its text box after the user typed or clicked there), and
// the control that then gets it was reached by nobody. (A scene may give
// its piece the focus a turn after the Tab that sent it there.)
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
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            clicked(static_cast<QWidget*>(watched));
            return false;
        case QEvent::FocusIn: focusIn(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)); return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return keyTo(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        default: return false;
        }
    }

private:
    void focusIn(QWidget* widget, const QFocusEvent* event)
    {
        // Only a widget that has the focus as it hears so: a view passing
        // Tab on can send a focus event to a control it then does not give
        // the focus to.
        if (!widget->hasFocus())
            return;
        switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason: remember(widget, tabbing_ ? widget : nullptr); break;
        case Qt::ShortcutFocusReason: remember(widget, widget); break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason: break;
        default: remember(widget, nullptr); break;
        }
    }

    bool keyTo(QWidget* widget, const QKeyEvent* key)
    {
        if (key->type() == QEvent::KeyPress) {
            switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab: tabbing_ = true; return false;
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_Meta: break;
            default: tabbing_ = false; break;
            }
        }
        if (!acting(key) || !widget->hasFocus() || holds(widget))
            return false;
        // Views hand keys on to what they show, text boxes keep them.
        if (KeyboardFocus::editsText(widget) || qobject_cast<QAbstractScrollArea*>(widget))
            return false;
        return inMainWindow(widget);
    }

    void clicked(QWidget* target)
    {
        tabbing_ = false;
        if (byWindow_.isEmpty())
            return;
        const QList<QPointer<QWidget>> held = byWindow_.values();
        byWindow_.clear();
        for (const QPointer<QWidget>& w : held) {
            if (!w)
                continue;
            // A console control clicked past lets the focus go too, so it
            // rests on nothing a later key could press; clicked itself, it
            // keeps it as any clicked control does. Its ring goes either way.
            if (target != w && !w->isAncestorOf(target) && !KeyboardFocus::editsText(w)
                && inMainWindow(w))
                w->clearFocus();
            w->update();
        }
    }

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
    bool tabbing_ = false;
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

bool KeyboardFocus::editsText(const QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

bool KeyboardFocus::mayHold(const QWidget* w)
{
    if (!w || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled() || !w->isVisible()
        || w->focusProxy() || CoveredPart::blanked(w))
        return false;
    // A view that shows its page through its scene is a stop only while
    // the scene holds a control to work; one that shows it directly
    // hands the focus to the page's controls after it.
    if (auto* view = const_cast<QGraphicsView*>(qobject_cast<const QGraphicsView*>(w)); view && dynamic_cast<ProxyView*>(view))
        return ProxyHost::setFocusPolicies(view);
    return true;
}

void KeyboardFocus::passOn(QWidget* from, bool forward)
{
    std::vector<const QWidget*>& list = leaving();
    list.push_back(from);
    QWidget* to = nullptr;
    // The chain comes round to where it started; the count only bounds a
    // chain that a widget made or deleted meanwhile broke.
    QWidget* w = from;
    for (int steps = 0; steps < 100000; ++steps) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            break;
        if (w->window() == from->window() && !beingLeft(w) && mayHold(w)) {
            to = w;
            break;
        }
    }
    // `from` may be deleted by what a focus change sets off: no pointer to
    // it is read after this.
    const QPointer<QWidget> guard(from);
    if (to)
        to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        from->clearFocus();
    list.erase(std::find(list.begin(), list.end(), from));
    if (guard && guard->hasFocus())
        guard->clearFocus();
}
