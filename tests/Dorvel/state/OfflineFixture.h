#pragma once

#include "FakeStateDialogs.h"
#include "ScopedEnv.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "state/OfflineSession.h"
#include "state/StateCapture.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The application's model on a real link, with an offline session of its
// own wired to it, scripted dialogs and user defaults in a temporary folder.
class OfflineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        MixerModel::Options o;
        o.settings = settings.get();
        m = std::make_unique<MixerModel>(std::move(o));
        ASSERT_TRUE(m->link());
        session = std::make_unique<OfflineSession>();
        session->setDialogs(&dialogs);
        session->setSettings(settings.get());
        session->attach(*m);
    }
    void TearDown() override
    {
        m.reset();
        session.reset();
    }

    // Waits until the model has read the simulator through (the sync and the
    // reads that follow it). A document that holds only part of the console
    // leaves the rest unanswered: `whole` false stops waiting for those.
    bool synced(bool whole = true)
    {
        // The identity must be the one at the model's address: right after a
        // connect the model still shows the console it is leaving.
        const auto here = [&] {
            return m->info() && m->host().endsWith(QLatin1Char(':') + QString::number(m->info()->port));
        };
        return waitFor([&] { return here(); })
            && (whole ? waitSynced(*m)
                      : waitFor([&] { return m->status() == MixerModel::Status::connected && !m->sceneLoading(); }))
            && waitFor([&] { return m->unconfirmedAddresses().isEmpty() && m->writing().isEmpty(); });
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes a file with these bytes.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path(name);
    }

    ScopedEnv noDemoModel { "DORVEL_DEMO_MODEL", std::nullopt };
    ScopedEnv noDemoMeters { "DORVEL_DEMO_METERS", std::nullopt };
    ScopedEnv noTestMode { "DORVEL_TEST_MODE", std::nullopt };
    ScopedEnv noTestHost { "DORVEL_TEST_HOST", std::nullopt };
    ScopedEnv noSnapshot { "DORVEL_SNAPSHOT", std::nullopt };
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeStateDialogs dialogs;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<OfflineSession> session;
};
