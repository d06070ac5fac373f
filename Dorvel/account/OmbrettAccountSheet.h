#pragma once

#include <QDialog>

class OmbrettAccount;
class OmbrettAccountSection;
class QPushButton;
class QSettings;

// The account section as a sheet of its own, 620 points wide with the
// section inset 20 points on every side, and a key that closes it. Its
// height follows the section as the sign-in moves between its states.
class OmbrettAccountSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 620;
    static constexpr int inset = 20;

    // `settings` holds "ombrettLoginNeverAsk" (none: the user's settings).
    explicit OmbrettAccountSheet(OmbrettAccount& account, QSettings* settings = nullptr, QWidget* parent = nullptr);

    OmbrettAccountSection* section() const { return section_; }
    QPushButton* closeButton() const { return close_; }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    OmbrettAccountSection* section_;
    QPushButton* close_;
};
