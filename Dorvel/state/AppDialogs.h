#pragma once

#include "state/StateDialogs.h"

#include <QString>

#include <optional>

// The state file dialogs and the few more the offline documents and strip
// copy and paste need, behind one interface so all of them run headless in
// tests. Texts arrive translated, as with StateDialogs.
class AppDialogs : public StateDialogs {
public:
    enum class Discard { save, discard, cancel };

    // The save-or-discard warning with the buttons "저장…", "버리기" and
    // "취소" in this order; closing it any other way is "취소".
    virtual Discard discard(const QString& title, const QString& text) = 0;
    // One state (or JSON) file to open as an offline document, starting in
    // `folder` (the default folder when empty); none when cancelled.
    virtual std::optional<QString> openDocument(const QString& title, const QString& folder) = 0;
    // The system beep, for a command that cannot do anything now.
    virtual void beep() = 0;
};
