#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

// The context menu of a strip's name plate: one entry, "채널 표시 설정…",
// offered on a right-click (the widget's context-menu event) and never in
// the way of ordinary clicks, drags and double-clicks, which the plate keeps.
// Choosing the entry runs `open` once, after the menu has closed, on a later
// turn of the event loop, never inside the menu's own handling.
class ChannelHeaderMenu : public QObject {
    Q_OBJECT
public:
    ChannelHeaderMenu(QWidget* header, std::function<void()> open);

    bool enabled() const { return enabled_; }
    // Disabled, a right-click on the header shows nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setOpen(std::function<void()> open) { open_ = std::move(open); }

    // The entry's text in the current language.
    static QString title();
    // Builds a new menu and pops it up at `globalPos`; none while disabled.
    // The menu deletes itself once it has closed.
    QMenu* popup(const QPoint& globalPos);
    // The menu on screen, if any.
    QMenu* menu() const;

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QPointer<QWidget> header_;
    std::function<void()> open_;
    bool enabled_ = true;
    QPointer<QMenu> menu_;
};
