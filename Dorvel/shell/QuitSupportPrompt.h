#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

class QCheckBox;
class QPushButton;
class QSettings;

// The voluntary donation prompt at quit. It unlocks and blocks nothing:
// both of its buttons quit. Shown at most once per quit, and never again
// once the user ticked "다시 보지 않기".
class QuitSupportPrompt {
public:
    static QuitSupportPrompt& shared();

    // Set when the user starts a workspace outside a demo; never reset.
    bool usedWorkspace = false;
    // Where the suppression is stored (the user defaults; null stores nothing).
    QSettings* defaults = nullptr;

    static const QString suppressedKey; // "quitSupportPromptSuppressed"
    bool suppressed() const;
    void suppress();

    // A new alert, not shown yet: the message, the two-paragraph text, the
    // default button "종료", the button "후원 페이지 열고 종료" and the
    // unticked checkbox "다시 보지 않기".
    struct Alert {
        std::unique_ptr<QMessageBox> box;
        QPushButton* quit = nullptr;
        QPushButton* openPage = nullptr;
        QCheckBox* suppress = nullptr;
    };
    static Alert makeAlert();

    // How the user closed the alert.
    struct Answer {
        bool openPage = false;
        bool suppress = false;
    };
    static Answer run(Alert& alert);

private:
    QuitSupportPrompt();
};
