/*
 * Turns Ctrl plus a digit into a page change through one event filter on the application.
 * eventFilter() first asks pageOf() for the page, then mayTake() whether windows, sheets and focus
 * allow it, and a refusal leaves the event to its receiver. page() and key() are inverse mappings
 * over the order of Pages::all(), so the two must change together.
 */
#include "environment/TabKeys.h"

#include "model/MixerModel.h"
#include "model/UndoKeyMonitor.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>

namespace {
TabKeys* installed = nullptr;

// A window that is a sheet: a dialog, or any window-modal window.
bool isSheet(const QWidget* window)
{
    return qobject_cast<const QDialog*>(window) || window->windowModality() != Qt::NonModal;
}

// Whether a visible sheet hangs on `window`.
bool hasSheet(const QWidget* window)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (const QWidget* top : tops) {
        // Goes through the parent's window(), because a sheet may be parented to a widget deep
        // inside the window.
        if (top != window && top->isVisible() && top->windowModality() == Qt::WindowModal
            && top->parentWidget() && top->parentWidget()->window() == window)
            return true;
    }
    return false;
}
} // namespace

TabKeys::TabKeys(MixerModel& model)
    : QObject(qApp)
    , model_(&model)
{
}

TabKeys* TabKeys::install(MixerModel& model)
{
    if (installed) {
        // A filter whose model has gone (a program run before this one in
        // the same process) serves the new one rather than nothing.
        if (!installed->model_)
            installed->model_ = &model;
        return installed;
    }
    installed = new TabKeys(model);
    qApp->installEventFilter(installed);
    return installed;
}

void TabKeys::uninstall()
{
    if (!installed)
        return;
    qApp->removeEventFilter(installed);
    delete installed;
    // Clearing the pointer lets a later install() build a new filter; otherwise it would hand back
    // the deleted one.
    installed = nullptr;
}

std::optional<Page> TabKeys::page(const QString& key, const MixerProfile&)
{
    if (key.size() != 1)
        return std::nullopt;
    const QChar c = key[0];
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return std::nullopt;
    const int digit = c.unicode() - '0';
    const std::vector<Page>& order = Pages::all();
    // Digit 1 is index 0 and digit 9 is index 8, which leaves 0 for index 9; with fewer pages the
    // digit selects nothing.
    const size_t index = digit == 0 ? 9 : size_t(digit - 1);
    if (index >= order.size())
        return std::nullopt;
    return order[index];
}

std::optional<QString> TabKeys::key(Page page, const MixerProfile&)
{
    const std::vector<Page>& order = Pages::all();
    const auto at = std::find(order.begin(), order.end(), page);
    if (at == order.end())
        return std::nullopt;
    const int i = int(at - order.begin());
    if (i > 9)
        return std::nullopt;
    // Index 0 gives digit 1, and index 9 gives (9 + 1) % 10 = 0.
    const int digit = (i + 1) % 10;
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_0 + digit)))
        .toString(QKeySequence::NativeText);
}

bool TabKeys::mayTake() const
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        return false;
    if (hasSheet(window) || isSheet(window) || QApplication::activeModalWidget())
        return false;
    if (!model_ || model_->sheet())
        return false;
    return !UndoKeyMonitor::isTextEditor(QApplication::focusWidget());
}

std::optional<Page> TabKeys::pageOf(const QKeyEvent& event) const
{
    // The mask leaves out the keypad flag, so Ctrl with a keypad digit counts, while Ctrl+Shift+1
    // does not.
    const Qt::KeyboardModifiers held = event.modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::ControlModifier)
        return std::nullopt;
    // The key itself, whatever the modifiers make of its text.
    const int k = event.key();
    if (k < Qt::Key_0 || k > Qt::Key_9 || !model_)
        return std::nullopt;
    return page(QString(QChar('0' + (k - Qt::Key_0))), model_->profile());
}

bool TabKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Qt also sends a key press through the window object before the widget; looking at widgets
    // alone keeps the press from being handled there.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<Page> target = pageOf(*key);
    if (!target || !mayTake())
        return false;
    // The page switch notifies only when the page really changes.
    model_->setPage(*target);
    return true;
}
