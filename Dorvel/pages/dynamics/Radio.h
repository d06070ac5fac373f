#pragma once

#include <QAbstractButton>
#include <QColor>

// One radio button of the dynamics pages: a round dot (lit in the tint when
// on) and the label beside it, clickable over its whole width. Disabled
// radios are drawn at half opacity. The owner decides what a click does.
class Radio : public QAbstractButton {
    Q_OBJECT
public:
    Radio(const QString& label, const QColor& tint, double dot = 16, double size = 13, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    const QColor& tint() const { return tint_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;

    QColor tint_;
    double dot_;
    double size_;
    bool on_ = false;
};
