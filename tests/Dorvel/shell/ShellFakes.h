#pragma once

#include "environment/OfflineControl.h"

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
