#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

class QKeyEvent;

// An application-wide key monitor: it sees a key first in the shortcut
// override pass, so a menu shortcut on the same key cannot fire before it,
// and swallows the key press that follows a key it took. Subclasses say
// which keys are theirs and act on them.
class KeyMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // The key is one this monitor answers to (whether or not it may act now).
    virtual bool ours(const QKeyEvent& event) const = 0;
    // Acts on the key when it may; true when it took it.
    virtual bool take(const QKeyEvent& event) = 0;

    // Installs `make()` on the application once per process, kept in `slot`;
    // later calls return the one installed.
    template <class Monitor, class Make>
    static Monitor* installOnce(QPointer<Monitor>& slot, Make make)
    {
        if (slot)
            return slot.data();
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        Monitor* monitor = make(app);
        app->installEventFilter(monitor);
        slot = monitor;
        return monitor;
    }
    template <class Monitor>
    static void uninstallFrom(QPointer<Monitor>& slot)
    {
        if (Monitor* monitor = slot.data()) {
            if (QCoreApplication* app = QCoreApplication::instance())
                app->removeEventFilter(monitor);
            delete monitor;
        }
        slot = nullptr;
    }

private:
    bool swallowPress_ = false;
};
