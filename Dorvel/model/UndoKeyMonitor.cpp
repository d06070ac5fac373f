/*
 * Filters the application's events to run undo from the keyboard and to close mouse gestures in
 * the edit log. An undo key can arrive twice, first as ShortcutOverride and then as KeyPress; the
 * first pass that manages to undo consumes it, and swallowPress_ keeps the second from undoing
 * again. ManualUndoKeys holds one monitor for the process, owned by the application object, and
 * hands it a new log only once the old one is gone.
 */
#include "model/UndoKeyMonitor.h"

#include "model/ManualEditLog.h"
#include "model/MixerModel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

UndoKeyMonitor::UndoKeyMonitor(ManualEditLog* log, ManualEditHost* host, QObject* parent)
    : QObject(parent)
    , log_(log)
    , host_(host)
{
}

void UndoKeyMonitor::serve(ManualEditLog* log, ManualEditHost* host)
{
    // log_ clears itself when its log is destroyed, so a non-null one means the present pair is
    // still in use.
    if (log_)
        return;
    log_ = log;
    host_ = host;
}

bool UndoKeyMonitor::isUndoKey(const QKeyEvent& event)
{
    // Masking drops flags such as the keypad's, so they don't spoil the comparison, while
    // Ctrl+Shift+Z still fails it.
    const Qt::KeyboardModifiers held = event.modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return event.key() == Qt::Key_Z && held == Qt::ControlModifier;
}

bool UndoKeyMonitor::isTextEditor(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

bool UndoKeyMonitor::mayTake() const
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        return false;
    if (QApplication::activeModalWidget())
        return false;
    // A dialog in front is a sheet of its own; a visible modal window
    // anywhere (a sheet attached to the window included) blocks too.
    if (qobject_cast<QDialog*>(window) || window->windowModality() != Qt::NonModal)
        return false;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (const QWidget* top : tops) {
        if (top->isVisible() && top->windowModality() != Qt::NonModal)
            return false;
    }
    if (isTextEditor(QApplication::focusWidget()))
        return false;
    return !(host_ && host_->sheetOpen());
}

bool UndoKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    ManualEditLog* log = log_.data();
    // The host outlives the log, so a live log also vouches for the raw host_ pointer.
    if (!log || !host_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        // An application filter also sees events sent to objects that are not widgets, such as the
        // native window; skipping those keeps one release from being handled there as well.
        if (!watched->isWidgetType())
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        log->gestures.remove(QStringLiteral("native-mouse"));
        // Other gestures may still be open; the log is finished only when the last one has gone.
        if (log->gestures.isEmpty())
            log->finish();
        break;
    }
    case QEvent::ApplicationStateChange:
        if (watched == qApp && QGuiApplication::applicationState() != Qt::ApplicationActive)
            log->endMouseGestures();
        break;
    case QEvent::WindowDeactivate:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            log->endMouseGestures();
        break;
    case QEvent::ShortcutOverride: {
        // A menu shortcut on the same key would fire before the key press
        // arrives; the override pass lets the monitor act first.
        if (!watched->isWidgetType())
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isUndoKey(*key) || !mayTake())
            break;
        // When nothing was undone the flag stays unset and the key goes on, so a menu shortcut or
        // the key press can still use it.
        if (log->undo(*host_)) {
            swallowPress_ = true;
            // Accepting the override makes Qt deliver the key as a plain KeyPress instead of a
            // shortcut; that press is then swallowed below.
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        if (!watched->isWidgetType())
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isUndoKey(*key)) {
            // A different key press means the awaited one never came; a stale flag would eat the
            // next real undo.
            swallowPress_ = false;
            break;
        }
        if (swallowPress_) {
            swallowPress_ = false;
            return true;
        }
        if (mayTake() && log->undo(*host_))
            return true;
        break;
    }
    default:
        break;
    }
    return false;
}

namespace ManualUndoKeys {

namespace {
QPointer<UndoKeyMonitor>& monitor()
{
    // The QPointer goes null when the application object deletes its child, so a later install
    // builds a fresh monitor.
    static QPointer<UndoKeyMonitor> installed;
    return installed;
}
} // namespace

UndoKeyMonitor* install(ManualEditLog* log, ManualEditHost* host)
{
    if (UndoKeyMonitor* m = monitor().data()) {
        m->serve(log, host);
        return m;
    }
    auto* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto* created = new UndoKeyMonitor(log, host, app);
    app->installEventFilter(created);
    monitor() = created;
    return created;
}

UndoKeyMonitor* install(MixerModel& model)
{
    return install(&model.manualEdits(), &model.editHost());
}

void uninstall()
{
    if (UndoKeyMonitor* m = monitor().data()) {
        if (auto* app = QCoreApplication::instance())
            app->removeEventFilter(m);
        delete m;
    }
    monitor() = nullptr;
}

} // namespace ManualUndoKeys
