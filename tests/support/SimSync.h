#pragma once

#include "WaitFor.h"

#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>

// Waits until the model is connected, no scene loads and it holds every value
// of the full sync. On a loaded machine the console's answers can overflow
// the socket buffer; the link then ends the sync with those reads missing and
// fetches them slowly in the background, so a test that wrote right away
// would meet a value that is still unknown (and a refused write). Missing
// reads are asked again here at the link's paced ask rate instead.
inline bool waitSynced(MixerModel& m, int milliseconds = 60000)
{
    QSet<QString> asked;
    return waitFor(
        [&] {
            if (m.status() != MixerModel::Status::connected || m.sceneLoading())
                return false;
            const QStringList missing = m.missing();
            if (missing.isEmpty())
                return true;
            QStringList fresh;
            for (const QString& address : missing) {
                if (!asked.contains(address)) {
                    asked.insert(address);
                    fresh << address;
                }
            }
            if (MixerLinkPort* link = m.link(); link && !fresh.isEmpty())
                link->ask(fresh);
            return false;
        },
        milliseconds);
}

// The opening of the tests that work against a console: a simulated console
// of `model` (with the demo mix when `demo`, meters still), and a model
// connected to it that holds every value of its sync.
inline ::testing::AssertionResult startSyncedConsole(std::unique_ptr<FakeXAir>& sim, std::unique_ptr<MixerModel>& m,
                                                     const QString& model, bool demo = false)
{
    FakeXAir::Options options;
    options.model = model;
    options.meters = false;
    options.demo = demo;
    FakeXAir::Created created = FakeXAir::create(options);
    if (!created.server)
        return ::testing::AssertionFailure() << "no simulated console: " << created.errorText.toStdString();
    sim = std::move(created.server);
    m = std::make_unique<MixerModel>();
    if (!m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false))
        return ::testing::AssertionFailure() << "the model did not connect";
    if (!waitSynced(*m))
        return ::testing::AssertionFailure() << "the model did not hold every value of the sync";
    return ::testing::AssertionSuccess();
}
