#pragma once

#include "controls/KeyMonitor.h"

class QKeyEvent;
class StripCopyPaste;

// Ctrl+C opens the strip copy sheet and Ctrl+V the paste flow, application
// wide, whatever window is in front, unless text is being edited (the text
// gets its own copy and paste), the model shows a sheet, or a modal window
// or sheet is up. The keys are recognised by their physical position as
// well as by their letter, so they work under a Korean input method or any
// other layout.
class CopyPasteKeys : public KeyMonitor {
    Q_OBJECT
public:
    explicit CopyPasteKeys(StripCopyPaste* copier, QObject* parent = nullptr);


    // 'c' or 'v' for a key with exactly Control held, else 0.
    static char letter(const QKeyEvent& event);

    // Installs the monitor on the application once per process; later calls
    // do nothing. `copier` must outlive it, or be forgotten before it goes.
    static CopyPasteKeys* install(StripCopyPaste* copier);
    // Removes the installed monitor (tests).
    static void uninstall();
    // Removes the installed monitor when it serves `copier`, which is going:
    // a key must not reach a copier that is gone.
    static void forget(const StripCopyPaste* copier);

private:
    bool ours(const QKeyEvent& event) const override { return letter(event) != 0; }
    bool take(const QKeyEvent& event) override;

    StripCopyPaste* copier_;
};
