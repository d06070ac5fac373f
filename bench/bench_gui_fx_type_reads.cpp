// How soon an effect's parameters are known after every slot's type was
// changed at once, on the built-in demo of each family (a console that
// answers every read): the wall time from the changes until the model holds
// every parameter of every new type. A slot left unread is a slow round,
// not a slow machine, so the slowest of ten rounds is held against the aim
// of 2 s. Until then the AI's fx_detail shows "?" and says the values are
// being read.
#include "BenchAims.h"
#include "GuiBench.h"

#include "fx/FXTable.h"
#include "model/MixerModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Every slot to another type with parameters; the wall seconds until all of
// them are known, or a failure of the case.
double changeAll(MixerModel& m, int round)
{
    const MixerProfile profile = m.profile();
    QHash<int, int64_t> wanted;
    for (int slot : profile.fxSlotNumbers()) {
        const int64_t count = profile.fxTypeNames(slot).size();
        const int64_t current = m.box(FXTable::typeAddress(slot)).v()->asInt().value_or(0);
        for (int64_t step = 1; step < count; ++step) {
            const int64_t next = (current + step * 7 + round) % count;
            const std::optional<FXType> type = profile.fxType(slot, next);
            if (next != current && type && !type->params.empty()) {
                wanted.insert(slot, next);
                break;
            }
        }
    }
    QElapsedTimer wall;
    wall.start();
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (!m.setFXType(it.key(), it.value())) {
            std::fprintf(stderr, "slot %d took no new type\n", it.key());
            std::exit(1);
        }
    }
    const auto allKnown = [&] {
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            const std::optional<FXType> type = m.fxType(it.key());
            if (!type || m.box(FXTable::typeAddress(it.key())).v() != OSC::Arg::i(int32_t(it.value())))
                return false;
            for (int n = 1; n <= int(type->params.size()); ++n) {
                if (!m.known(FXTable::par(it.key(), n)))
                    return false;
            }
        }
        return true;
    };
    while (!allKnown()) {
        if (wall.elapsed() > 30000) {
            std::fprintf(stderr, "the new types' parameters were not all known in 30 s\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = wall.nsecsElapsed() / 1e9;
    // The console settles before the next round.
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return seconds;
}

void BM_FXTypeChangeReads(benchmark::State& state)
{
    const char* const models[] = { "XR18", "X32" };
    for (auto _ : state) {
        for (const char* name : models) {
            GuiBench::DemoConsole demo(QString::fromLatin1(name));
            double slowest = 0;
            for (int round = 0; round < 10; ++round)
                slowest = std::max(slowest, changeAll(*demo.model, round));
            BenchAims::judge((std::string(name)
                              + ": every FX slot's type changed at once, until every new parameter is known, slowest of 10 rounds")
                                 .c_str(),
                             { slowest }, 2.0, "s");
        }
    }
}

} // namespace

// It repeats its rounds itself.
BENCHMARK(BM_FXTypeChangeReads)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
