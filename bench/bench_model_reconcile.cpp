// The session memory's reconcile, which the control server runs on every
// status request: an X32 whose every synced address holds a value, with a
// few values changing between calls and most staying put.
#include "assistant/AISessionMemory.h"
#include "link/MixerInfo.h"
#include "model/MixerModel.h"
#include "x32/X32Sync.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vector>

namespace {

// Times AISessionMemory::reconcile and MixerModel::allAddresses on a model fed by direct calls,
// with its link and timers switched off. Both benchmarks call app() first so that a
// QCoreApplication exists, then take the model through handleStatus with an X32 MixerInfo before
// they ask it for addresses. The reconcile case also gives each address a value and reconciles
// once untimed, so its timed calls start from an existing baseline.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_model_reconcile";
    static char* argv[] = { name, nullptr };
    // An instance that already exists is used as it is; otherwise one is created once and never
    // deleted. argc and argv are static because QCoreApplication keeps referring to them for as
    // long as it lives.
    static QCoreApplication* instance = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;
    return *QCoreApplication::instance();
}

void BM_ReconcileX32(benchmark::State& state)
{
    app();
    MixerModel::Options options;
    options.createLink = false;
    options.timers = false;
    MixerModel model(std::move(options));
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"),
                           QStringLiteral("4.06") };
    model.handleStatus(MixerModel::Status::connecting, std::nullopt);
    model.handleStatus(MixerModel::Status::syncing, info);
    model.handleStatus(MixerModel::Status::connected, info);

    const QStringList addresses = model.allAddresses();
    MixerModel::Values all;
    for (const QString& a : addresses)
        all.emplace_back(a, OSC::Arg::f(0.25f));
    model.apply(all);

    AISessionMemory memory;
    const std::vector<AIProposal> none;
    memory.reconcile(model, none);
    state.counters["held"] = double(memory.baseline().size());

    // Ten values move between status requests, as a running show does.
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MixerModel::Values moved;
        // Round 3 moves the addresses at indexes 30 to 39, wrapping round at the end of the list,
        // and sets them to 0.25 + 0.01 * 3 = 0.28. The pause keeps building and applying these
        // values out of the figure.
        for (int k = 0; k < 10; ++k)
            moved.emplace_back(addresses[(round * 10 + k) % addresses.size()], OSC::Arg::f(0.25f + 0.01f * float(round % 50)));
        model.apply(moved);
        ++round;
        state.ResumeTiming();
        memory.reconcile(model, none);
    }
}
BENCHMARK(BM_ReconcileX32)->Unit(benchmark::kMicrosecond);

void BM_AllAddressesX32(benchmark::State& state)
{
    app();
    MixerModel::Options options;
    options.createLink = false;
    options.timers = false;
    MixerModel model(std::move(options));
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"),
                           QStringLiteral("4.06") };
    model.handleStatus(MixerModel::Status::connecting, std::nullopt);
    model.handleStatus(MixerModel::Status::syncing, info);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.allAddresses());
}
BENCHMARK(BM_AllAddressesX32)->Unit(benchmark::kMicrosecond);

} // namespace
