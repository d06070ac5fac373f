#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Runs an action when the user clicks (left or right) anywhere in the
// watched widget's window outside the widget. It watches the window's
// mouse events without taking them: everything under and around the widget
// stays clickable. With `onMouseUp` the action waits for the release that
// ends a click whose press was outside, wherever the release happens.
// Clicks in other windows (menus included) never fire it; the action runs
// after the event has been delivered.
class ClickAwayWatcher : public QObject {
    Q_OBJECT
public:
    ClickAwayWatcher(QWidget* watched, bool onMouseUp, std::function<void()> action);
    ~ClickAwayWatcher() override;

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // Whether an outside press waits for its action.
    bool pending() const { return pending_; }
    // Whether it is watching (the widget is shown in a window).
    bool watching() const { return watching_; }

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void start();
    void stop();

    QPointer<QWidget> watched_;
    bool onMouseUp_;
    std::function<void()> action_;
    bool pending_ = false;
    bool watching_ = false;
};
