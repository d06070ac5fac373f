#pragma once

#include "shell/OfflineControl.h"

#include <QObject>

// An offline session whose state and answer a test sets.
class FakeOffline : public OfflineControl {
    Q_OBJECT
public:
    uint16_t sessionPort = 0;
    bool isDemo = false;
    bool agree = true;
    int asked = 0;
    int demos = 0;

    uint16_t port() const override { return sessionPort; }
    bool demo() const override { return isDemo; }
    bool confirmDiscard(MixerModel&) override
    {
        ++asked;
        return agree;
    }
    void startDemo(MixerModel&, const std::optional<QString>&) override { ++demos; }
    void set(uint16_t port, bool demo)
    {
        sessionPort = port;
        isDemo = demo;
        emit changed();
    }
};

// An assistant with the members the shell reaches by name.
class FakeAssistant : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
public:
    bool visible() const { return visible_; }
    void setVisible(bool v)
    {
        if (v == visible_)
            return;
        visible_ = v;
        emit visibleChanged();
    }
    Q_INVOKABLE void shutdown() { ++shutdowns; }
    Q_INVOKABLE void connectionChanged() { ++connectionChanges; }
    Q_INVOKABLE void bulkLoaded(const QString&) { }
    int shutdowns = 0;
    int connectionChanges = 0;

signals:
    void visibleChanged();

private:
    bool visible_ = false;
};
