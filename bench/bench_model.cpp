// Applying a full X32 sync to the mixer model while a page watches 500 cells,
// 50 of which change: the cost of one sync batch and how many views wake.
#include "link/MixerInfo.h"
#include "model/MixerModel.h"
#include "x32/X32Sync.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

// Times the model taking in a whole batch of values. Two batches, alike but for some of the
// watched cells, are applied in turn, so every timed pass brings real changes. Trackers register
// by reading their cells inside a scope; after each pass, with the clock paused, the pending ones
// are counted and the event loop is drained.
QCoreApplication& app()
{
    // Static because QCoreApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "bench_model";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* instance = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;
    return *QCoreApplication::instance();
}

struct Page {
    // Declared before the views, so it is destroyed after the trackers that were given its
    // address.
    QObject context;
    std::vector<std::unique_ptr<ObservationTracker>> views;
};

void BM_ApplyX32Sync(benchmark::State& state)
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

    const QStringList addresses = X32::syncAddresses(model.profile());
    MixerModel::Values first;
    MixerModel::Values second;
    first.reserve(size_t(addresses.size()));
    second.reserve(size_t(addresses.size()));
    for (const QString& a : addresses) {
        first.emplace_back(a, OSC::Arg::f(0.25f));
        second.emplace_back(a, OSC::Arg::f(0.25f));
    }
    // 500 watched cells spread over the list; every tenth of them changes.
    Page page;
    // Rounding down keeps the last index, 499 * stride, inside the list: 2600 addresses give
    // stride 5 and last index 2495.
    const size_t stride = size_t(addresses.size()) / 500;
    int changing = 0;
    for (size_t k = 0; k < 500; ++k) {
        const size_t index = k * stride;
        auto view = std::make_unique<ObservationTracker>(&page.context, [] {});
        {
            ObservationScope scope(*view);
            (void)model.box(addresses[qsizetype(index)]).v();
        }
        page.views.push_back(std::move(view));
        // k = 0, 10, … 490 makes 50 cells that alternate between 0.25 and 0.75.
        if (k % 10 == 0) {
            second[index].second = OSC::Arg::f(0.75f);
            ++changing;
        }
    }
    // Applied untimed, so the first timed pass, which applies second, meets a filled model.
    model.apply(first);
    QCoreApplication::processEvents();

    bool flip = false;
    int64_t woken = 0;
    for (auto _ : state) {
        flip = !flip;
        model.apply(flip ? second : first);
        state.PauseTiming();
        int pending = 0;
        // Counted before processEvents(), which could deliver the wake-ups and clear them.
        for (const auto& v : page.views)
            pending += v->pending() ? 1 : 0;
        woken += pending;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["values"] = double(addresses.size());
    state.counters["woken_per_sync"] = double(woken) / double(state.iterations());
    state.counters["expected_woken"] = double(changing);
}
BENCHMARK(BM_ApplyX32Sync)->Unit(benchmark::kMillisecond);

} // namespace
