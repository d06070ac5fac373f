#pragma once

#include "strips/ContentAttachment.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QWindow>

#include <QEvent>
#include <QPointF>

#include <optional>
#include <vector>

class BankScroll;
class QMouseEvent;
class QPointingDevice;
class QWidget;

// Lets the user grab the strip row with the mouse and drag it sideways, as
// on a touch screen, while clicks and vertical drags keep working on the
// strips' controls.
//
// It rides on the row's content widget, finds the scroll area around it and
// watches the left-button events of that area's window (a filter on the
// window sees each event once; Qt offers an ignored press to every parent
// widget in turn). A press on the row that the row could scroll, outside
// any protected control and without Ctrl, Alt or Meta, is held back until
// the pointer tells: 6 pixels of clearly horizontal movement (more than 1.2
// times the vertical) start a drag that scrolls the row and the shared bank
// position with the pointer; any other movement, or a release before that,
// sends the held press (and the double-click that came with it) on to the
// window so the control under the pointer gets a normal press.
//
// Installs itself (queued) after every update and whenever the content is
// re-parented or shown; disabling it, or losing its scroll area, removes
// the filter and forgets a held press. GUI thread only.
class ChannelPanAttachment : public ContentAttachment {
    Q_OBJECT
public:
    static constexpr double recognition = 6;
    static constexpr double horizontalRatio = 1.2;
    static constexpr double scrollableOverflow = 0.5;

    explicit ChannelPanAttachment(QWidget* content, BankScroll* bank = nullptr);
    ~ChannelPanAttachment() override;

    void update(bool enabled);

    bool enabled() const { return enabled_; }
    QScrollArea* scroller() const { return scroller_; }
    QWindow* monitored() const { return monitor_; }
    bool holding() const { return !held_.empty(); }
    bool dragging() const { return dragging_; }

    void install() override;
    void uninstall() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What is kept of a mouse event to send it again later. (A copy of the
    // event itself would not do: its point is shared with the pointing
    // device's live point, which every later event moves.)
    struct Held {
        QEvent::Type type;
        QPointF position;
        QPointF scenePosition;
        QPointF globalPosition;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp;
        const QPointingDevice* device;
    };
    static Held keep(const QMouseEvent* event);

    // True to swallow the event.
    bool handle(QMouseEvent* event);
    // Sends the held events, then `after` when given, to the window.
    void replay(std::optional<Held> after = std::nullopt);
    void move(double x);
    double maxOffset() const;
    bool isProtected(const QPoint& p) const;

    BankScroll& bank_;
    bool enabled_ = true;
    QPointer<QScrollArea> scroller_;
    QPointer<QWindow> monitor_;
    // The held press, and the double-click Qt sends right after a second press.
    std::vector<Held> held_;
    bool dragging_ = false;
    bool replaying_ = false;
    double startX_ = 0;
};
