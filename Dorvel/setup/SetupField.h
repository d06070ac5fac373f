#pragma once

#include <QLineEdit>

// A one-line text entry of the Setup tabs, editing a text its tab holds: a
// borderless field on a rounded raised plate. `secure` hides what is typed;
// `mono` keeps digits at equal widths (addresses, numbers).
class SetupField : public QLineEdit {
    Q_OBJECT
public:
    SetupField(const QString& placeholder, bool mono = false, bool secure = false, QWidget* parent = nullptr);

    bool mono() const { return mono_; }
    bool secure() const { return echoMode() != QLineEdit::Normal; }

    static constexpr int fieldHeight = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool mono_;
};
