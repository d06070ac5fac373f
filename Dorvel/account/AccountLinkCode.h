#pragma once

#include "observation/Observation.h"

#include <QWidget>

class OmbrettAccount;
class QLabel;
class QPushButton;
class SmallSpinner;

// The card of a sign-in under way: first a spinner while the server is
// asked for a code, then the code in large type (selectable, exactly as the
// server sent it) with what to do in the browser, "open the browser again"
// and cancel.
class AccountLinkCode : public QWidget {
    Q_OBJECT
public:
    explicit AccountLinkCode(OmbrettAccount& account, QWidget* parent = nullptr);

    QLabel* codeLabel() const { return code_; }
    QPushButton* reopenButton() const { return reopen_; }
    QPushButton* cancelButton() const { return cancel_; }

    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    OmbrettAccount& account_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
    SmallSpinner* spinner_;
    QLabel* requesting_;
    QLabel* code_;
    QWidget* instructions_;
    QLabel* enterCode_;
    QLabel* howTo_;
    QPushButton* reopen_;
    QPushButton* cancel_;
};
