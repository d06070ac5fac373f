#pragma once

#include "FakeLinkPort.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <memory>

// A model on a driven clock over a fake link, connected to an XR18 (or the
// profile given) with no timers running: tests call the timer bodies.
class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override { build(); }

    void build(const QString& model = QStringLiteral("XR18"))
    {
        log = FakeLinkPort::Log {};
        auto port = std::make_unique<FakeLinkPort>(&log);
        link = port.get();
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::move(port);
        o.timers = false;
        m = std::make_unique<MixerModel>(std::move(o));
        MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), model, QStringLiteral("1.0") };
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        m->handleStatus(MixerModel::Status::syncing, info);
        m->handleStatus(MixerModel::Status::connected, info);
        log = FakeLinkPort::Log {};
    }

    // The console's answer for one address.
    void hear(const QString& address, const OSC::Arg& value) { m->apply({ { address, value } }); }
    // Seeds a value and lets the hold window pass.
    void seed(const QString& address, const OSC::Arg& value)
    {
        hear(address, value);
    }
    void advance(double dt) { clock.advance(dt); }
    QStringList allAsked() const
    {
        QStringList out;
        for (const QStringList& a : log.asks)
            out += a;
        return out;
    }

    ManualClock clock { 1000.0 };
    FakeLinkPort::Log log;
    FakeLinkPort* link = nullptr;
    std::unique_ptr<MixerModel> m;
};
