#pragma once

#include "environment/OfflineControl.h"

#include <QObject>

#include <functional>

// An offline session whose state and answer a test sets.
class FakeOffline : public OfflineControl {
    Q_OBJECT
public:
    uint16_t sessionPort = 0;
    bool isDemo = false;
    bool agree = true;
    int asked = 0;
    int demos = 0;
    // Runs while the question is open, before it is answered with `agree`.
    std::function<void()> whileAsking;

    uint16_t port() const override { return sessionPort; }
    bool demo() const override { return isDemo; }
    bool confirmDiscard(MixerModel&) override
    {
        ++asked;
        if (whileAsking)
            whileAsking();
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
