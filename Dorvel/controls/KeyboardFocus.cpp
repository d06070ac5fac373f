#include "controls/KeyboardFocus.h"

#include "controls/ProxyHost.h"
#include "look/CoveredPart.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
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
#include <utility>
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

// Marks a window of the program's own that keeps to the sheets' rule.
const char* const ownWindowMark = "keyboardFocusOwnWindow";

// Where a control stands, as far as typed keys go.
enum class Place {
    // A popup the user opened (a menu, a list), Qt's own file dialog (its
    // list and name field are how a file is picked) or a window nobody
    // marked: keys as they always were.
    free,
    // The main window's pages and panels.
    console,
    // A sheet or a box of the program's own over a window (a dialog), or a
    // window of the program's own (the settings window): a stray key there
    // would change a target or a setting, open a list or a file panel.
    sheet,
};

Place placeOf(QWidget* w)
{
    if (w->window()->windowType() == Qt::Popup)
        return Place::free;
    QWidget* shown = ProxyHost::screenWindow(w);
    if (!shown)
        return Place::free;
    if (shown->windowType() == Qt::Window && qobject_cast<QMainWindow*>(shown))
        return Place::console;
    if (qobject_cast<QDialog*>(shown) && !qobject_cast<QFileDialog*>(shown))
        return Place::sheet;
    if (shown->property(ownWindowMark).toBool())
        return Place::sheet;
    return Place::free;
}

bool inMainWindow(QWidget* w)
{
    return placeOf(w) == Place::console;
}

// Whether keys typed now go to `w` first (rather than reach it on their
// way up from a child that did not take them): it has the focus, or it is
// the focus of a window that is not the active one, which a window system
// without a window manager still sends the keys to when the pointer is
// over it.
bool holdsFocus(const QWidget* w)
{
    return w->hasFocus() || w->window()->focusWidget() == w;
}

// A view that hands keys on to what it shows (a graphics view to its
// scene's control, a scroll area scrolls and passes the rest up). A list
// of items is no such view: a letter picks the item it starts.
bool handsKeysOn(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QAbstractItemView*>(w);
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
    // `w`, which has the focus, counts as brought there by the keyboard.
    void claim(QWidget* w) { remember(w, w); }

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
        if (key == handedOn_ || !acting(key) || !holdsFocus(widget) || holds(widget))
            return false;
        // Views hand keys on to what they show, text boxes keep them.
        if (KeyboardFocus::editsText(widget) || handsKeysOn(widget))
            return false;
        switch (placeOf(widget)) {
        case Place::free: return false;
        case Place::console: return true;
        case Place::sheet:
            // Return is the sheet's default key wherever the focus rests:
            // it goes to the sheet as if the control were not there, so
            // it neither opens the control's list nor presses it.
            if (key->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
                toSheet(widget, key);
            return true;
        }
        return true;
    }

    void toSheet(QWidget* widget, const QKeyEvent* key)
    {
        QWidget* sheet = ProxyHost::screenWindow(widget);
        if (!sheet)
            return;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        // Only this event passes: a box its default key opens guards its
        // own keys.
        const QKeyEvent* outer = std::exchange(handedOn_, &copy);
        QCoreApplication::sendEvent(sheet, &copy);
        handedOn_ = outer;
    }

    void clicked(QWidget* target)
    {
        tabbing_ = false;
        // Qt's own controls (the settings window's lists) draw their ring
        // while their window remembers a Tab: the click makes it forget,
        // as it ends every claim here.
        QWidget* window = target->window();
        if (window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange, false);
            if (QWidget* focus = window->focusWidget())
                focus->update();
        }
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
    // The key being handed on to a sheet, which passes untouched.
    const QKeyEvent* handedOn_ = nullptr;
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

void KeyboardFocus::ownWindow(QWidget* window)
{
    window->setProperty(ownWindowMark, true);
}

void KeyboardFocus::handOver(QWidget* to, bool byKeyboard)
{
    to->setFocus(Qt::OtherFocusReason);
    // Claimed here rather than by its focus event: in a window that is not
    // the active one that event comes only as the window comes back, for a
    // reason that changes no claim. A widget that took no focus gets none.
    if (byKeyboard && to->window()->focusWidget() == to)
        watcher().claim(to);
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
