#pragma once

// What the model benches over a real link share: a simulated XR18 that sends
// no meters, a model whose link can reach it, and a way to run the GUI
// thread's event loop until something holds.
#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace SimLinkBench {

// Runs the GUI thread's event loop until `done` holds or the limit passes.
inline bool runUntil(const std::function<bool()>& done, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct Setup {
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<MixerModel> model;
    XAirLinkPort* port = nullptr; // the model's
};

// The console and the model, not yet connected; none (said on stderr, in
// the name of `bench`) when the console cannot listen or the model has no
// live link.
inline std::optional<Setup> make(const char* bench)
{
    FakeXAir::Options options;
    options.model = QStringLiteral("XR18");
    options.meters = false;
    Setup setup;
    setup.sim = FakeXAir::create(options).server;
    if (!setup.sim) {
        std::fprintf(stderr, "%s: no simulated console\n", bench);
        return std::nullopt;
    }
    setup.model = std::make_unique<MixerModel>();
    setup.port = dynamic_cast<XAirLinkPort*>(setup.model->link());
    if (!setup.port) {
        std::fprintf(stderr, "%s: no link\n", bench);
        return std::nullopt;
    }
    return setup;
}

} // namespace SimLinkBench
