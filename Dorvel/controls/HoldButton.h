#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <functional>

class Clock;
class TaskTimer;

// A small capsule that acts only after it has been pressed and held for
// `seconds`: a ring in `tint` runs round the outline while the press lasts
// and the action runs when it closes. Releasing early, moving more than
// 12 points from where the press began, losing focus or being disabled
// cancels without effect. Used where one click would change many console
// values at once. The caller disables the widget when the action must not
// be offered.
class HoldButton : public QWidget {
    Q_OBJECT
public:
    // Time comes from `clock` and the animation frames and the completion
    // from `timer` (a ManualTaskTimer in tests); the system clock and the
    // event loop when none.
    HoldButton(QString title, double seconds, QColor tint, std::function<void()> action, QWidget* parent = nullptr,
               const Clock* clock = nullptr, TaskTimer* timer = nullptr);

    void setTitle(const QString& title);
    QString title() const { return title_; }
    double seconds() const { return seconds_; }

    // The target fill: 1 while a press lasts, 0 at rest.
    double progress() const { return pressed_ ? 1.0 : 0.0; }
    // The fill drawn now: rising linearly over `seconds` during a press,
    // draining in 0.15 s (ease-out) after a cancelled one.
    double ringFraction() const;
    // The text on the capsule now (the keep-pressing text during a press).
    QString label() const;

    // How far the pointer may move from where the press began.
    static constexpr double slop = 12;
    static constexpr double drainSeconds = 0.15;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void begin(QPointF at);
    // Ends the press without acting: the ring drains.
    void cancel();
    void complete(uint64_t press);
    void scheduleFrame();
    void refreshTooltip();

    QString title_;
    double seconds_;
    QColor tint_;
    std::function<void()> action_;
    const Clock* clock_;
    TaskTimer* timer_;

    bool pressed_ = false;
    bool done_ = false;       // this press already acted; it ignores the rest
    uint64_t press_ = 0;      // counts presses, so a stale completion does nothing
    double pressedAt_ = 0;
    QPointF pressPos_;
    double drainFrom_ = 0;    // fraction when the drain began
    double drainAt_ = -1;     // clock time the drain began; < 0: none
    bool frameQueued_ = false;
};
