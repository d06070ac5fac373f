#pragma once

#include "shell/OfflineControl.h"

#include <memory>

class FakeXAir;

// Stand-in for the offline session's demo until that session exists: starts
// the built-in simulated console with its demo mix in this process, on a
// loopback port the system chooses, and connects the model to it. It holds
// no document, so there is never anything to discard.
class BuiltInDemo : public OfflineControl {
    Q_OBJECT
public:
    explicit BuiltInDemo(QObject* parent = nullptr);
    ~BuiltInDemo() override;

    uint16_t port() const override;
    bool demo() const override;
    bool confirmDiscard(MixerModel& model) override;
    // Console model: the argument, else DORVEL_DEMO_MODEL (upper-cased),
    // else "XR18". A running demo is stopped first. Meters run unless
    // DORVEL_DEMO_METERS is exactly "0". A simulator that cannot start is
    // reported with a warning alert (none in automated runs).
    void startDemo(MixerModel& model, const std::optional<QString>& consoleModel) override;

    // "데모 믹서", translated, while the demo runs.
    QString fileName() const override;
    // Stops the demo (see stop).
    void detach(MixerModel& model) override;

    // Disconnects the model and stops the simulator.
    void stop(MixerModel& model);
    const FakeXAir* simulator() const { return sim_.get(); }

private:
    std::unique_ptr<FakeXAir> sim_;
};
