#pragma once

#include "SimSync.h"

#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include <gtest/gtest.h>

#include <memory>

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
