#pragma once

#include <QObject>
#include <QPointer>

class ManualEditHost;
class ManualEditLog;
class MixerModel;
class QKeyEvent;
class QWidget;

// Ctrl+Z (⌘Z on a Mac keyboard) undoes the last hand edit of a value,
// application-wide, unless a text field has focus (it keeps its own undo), a
// dialog or sheet is in front, or the model shows a sheet. A left-mouse
// release ends the "native-mouse" gesture of a drag; losing the active window
// or application focus ends every mouse gesture, so a missed release cannot
// keep the log open.
class UndoKeyMonitor : public QObject {
    Q_OBJECT
public:
    // `host` must outlive `log` (the model owns the log).
    UndoKeyMonitor(ManualEditLog* log, ManualEditHost* host, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Exactly Control among Shift, Control, Alt and Meta, with the key Z.
    static bool isUndoKey(const QKeyEvent& event);
    // A widget that edits text itself.
    static bool isTextEditor(const QWidget* widget);
    // Whether the monitor may take the key now (focus, dialogs, sheet).
    bool mayTake() const;
    // A monitor whose log has gone (a program run before this one in the
    // same process) serves `log` and `host` from now on; one whose log
    // lives keeps it.
    void serve(ManualEditLog* log, ManualEditHost* host);

private:
    QPointer<ManualEditLog> log_;
    ManualEditHost* host_;
    // The shortcut pass took the key; swallow its key press too.
    bool swallowPress_ = false;
};

namespace ManualUndoKeys {

// Installs the monitor on the application once per process; later calls do
// nothing. Returns the monitor (the one installed first).
UndoKeyMonitor* install(ManualEditLog* log, ManualEditHost* host);
// The same for the model's own log; the root view calls it each time it is shown.
UndoKeyMonitor* install(MixerModel& model);
// Removes the installed monitor (tests).
void uninstall();

} // namespace ManualUndoKeys
