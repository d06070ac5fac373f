#pragma once

#include <QAbstractButton>

// An on/off switch: a title and a small sliding switch beside it. A click
// emits clicked(); the owner flips the value and the face follows `on`.
class SlideSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SlideSwitch(QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return on_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
};
