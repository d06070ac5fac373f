#pragma once

#include "model/GuiTask.h"
#include "observation/Observation.h"

#include <QUrl>

#include <QWidget>

class AccountLinkCode;
class OmbrettAccount;
class QCheckBox;
class QLabel;
class QPushButton;
class QSettings;

// The whole account panel: with no account server a notice; signed out a
// sign-in button; while signing in the link card; signed in the account's
// name, this computer, the last check, the number of bought packs and the
// actions (check again, manage devices, sign out after a question). The
// error line and the privacy note follow. It only calls the account and
// shows its fields; it keeps no account state of its own.
class OmbrettAccountSection : public QWidget {
    Q_OBJECT
public:
    // `settings` holds "ombrettLoginNeverAsk" (none: the user's settings).
    explicit OmbrettAccountSection(OmbrettAccount& account, QSettings* settings = nullptr, QWidget* parent = nullptr);

    bool confirmOut() const { return confirmOut_; }
    bool neverAsk() const;
    void setNeverAsk(bool on);

    // Parts, for tests and the screenshot run.
    QLabel* notice() const { return notice_; }
    AccountLinkCode* linkCard() const { return linkCard_; }
    QWidget* signInRows() const { return signIn_; }
    QWidget* accountRows() const { return accountRows_; }
    QLabel* errorLine() const { return error_; }
    QLabel* privacyNote() const { return privacy_; }
    QLabel* accountName() const { return name_; }
    QLabel* accountEmail() const { return email_; }
    QLabel* deviceRow() const { return device_; }
    QLabel* lastCheckRow() const { return lastCheck_; }
    QLabel* packsRow() const { return packs_; }
    QLabel* manageLink() const { return manage_; }
    QPushButton* signInButton() const { return signInButton_; }
    QPushButton* checkAgainButton() const { return checkAgain_; }
    QPushButton* signOutButton() const { return signOut_; }
    QCheckBox* neverAskToggle() const { return neverAskToggle_; }

    // The manage-devices page: the base address with "ko/my" appended to its path.
    static QUrl manageURL(const QUrl& base);

    // The confirmed sign-out (what the question's "로그아웃" does).
    void confirmSignOut();
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void askSignOut();

    OmbrettAccount& account_;
    QSettings* settings_;
    bool confirmOut_ = false;
    // The check that runs while the section is on screen.
    TaskToken onScreen_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
    QLabel* header_;
    QLabel* notice_;
    AccountLinkCode* linkCard_;
    QWidget* signIn_;
    QLabel* statusLabel_;
    QLabel* statusValue_;
    QPushButton* signInButton_;
    QCheckBox* neverAskToggle_;
    QWidget* accountRows_;
    QLabel* accountLabel_;
    QLabel* name_;
    QLabel* email_;
    QLabel* deviceLabel_;
    QLabel* device_;
    QLabel* lastCheckLabel_;
    QLabel* lastCheck_;
    QLabel* packsLabel_;
    QLabel* packs_;
    QPushButton* checkAgain_;
    QLabel* manage_;
    QPushButton* signOut_;
    QLabel* error_;
    QLabel* privacy_;
};
