#pragma once

#include "RecordingLinkPort.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A model over a recording link on a driven clock, with its user defaults in
// a temporary folder and no timers: tests run the follow-ups themselves.
class RecordingModel : public ::testing::Test {
protected:
    void SetUp() override { build(); }

    void build(const QString& model = QStringLiteral("XR18"), bool connected = true)
    {
        m.reset();
        rec = RecordingLinkPort::Record {};
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        auto port = std::make_unique<RecordingLinkPort>(&rec);
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::move(port);
        o.timers = false;
        o.settings = settings.get();
        m = std::make_unique<MixerModel>(std::move(o));
        if (connected) {
            MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), model, QStringLiteral("1.0") };
            m->handleStatus(MixerModel::Status::connecting, std::nullopt);
            m->handleStatus(MixerModel::Status::syncing, info);
            m->handleStatus(MixerModel::Status::connected, info);
        }
        rec = RecordingLinkPort::Record {};
    }

    void hear(const QString& address, const OSC::Arg& value) { m->apply({ { address, value } }); }
    void advance(double dt) { clock.advance(dt); }
    // Lets time pass and runs the follow-ups that came due.
    void after(double dt)
    {
        advance(dt);
        m->runFollowUps();
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    ManualClock clock { 1000.0 };
    RecordingLinkPort::Record rec;
    std::unique_ptr<MixerModel> m;
};
