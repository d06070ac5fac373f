// The connected console floods the program with values of addresses its
// tables do not know: 100,000 distinct short addresses, then 40,000 of 4,000
// bytes each. Prints the resident memory before and after each flood. The
// aim: under 2 MB of growth over each flood. Every hundredth
// datagram is a value no address takes, which the link counts as dropped: all
// of them counted shows that the flood reached the program whole.
#include "BenchAims.h"
#include "SimLinkBench.h"
#include "link/XAirLink.h"
#include "osc/OSC.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <malloc.h>

namespace {

using SimLinkBench::runUntil;

struct Flood {
    long beforeKB = 0;
    long afterKB = 0;
    int64_t probes = 0;
    int64_t counted = 0;
};

// Sends `count` values of unknown addresses of `length` characters from the
// console, paced so the link's socket buffer takes every one, while the GUI
// thread runs; then a fader value that marks the end.
Flood flood(FakeXAir& sim, MixerModel& model, XAirLink& link, int count, int length, float marker)
{
    Flood out;
    runUntil([] { return false; }, 300);
    // Resident memory counts what the program keeps, not the freed pages the
    // C library's allocator holds on to for reuse after a burst (about 3 MB
    // after the short flood, taken again by the next one).
    malloc_trim(0);
    out.beforeKB = BenchAims::residentKB();
    const int64_t droppedBefore = link.droppedValues();
    std::atomic<bool> sent { false };
    const int pace = length > 100 ? 10 : 50;
    std::thread worker([&] {
        for (int k = 0; k < count; ++k) {
            QString address = QStringLiteral("/zz/%1/").arg(k);
            address += QString(std::max<qsizetype>(length - address.size(), 1), QLatin1Char('q'));
            const bool probe = k % 100 == 99;
            sim.sendRaw(OSC::encode(address, { OSC::Arg::f(probe ? 5.0f : 0.5f) }));
            if (k % pace == pace - 1)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        sim.sendRaw(OSC::encode(QStringLiteral("/ch/01/mix/fader"), { OSC::Arg::f(marker) }));
        sent = true;
    });
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    runUntil([&] { return sent && model.box(fader).peek() == OSC::Arg::f(marker); }, 120000);
    worker.join();
    runUntil([] { return false; }, 300);
    malloc_trim(0);
    out.afterKB = BenchAims::residentKB();
    out.probes = count / 100;
    out.counted = link.droppedValues() - droppedBefore;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("DORVEL_TEST_MODE", "1");
    QCoreApplication app(argc, argv);

    std::optional<SimLinkBench::Setup> setup = SimLinkBench::make("bench_model_unknown_flood");
    if (!setup)
        return 1;
    FakeXAir& sim = *setup->sim;
    MixerModel& model = *setup->model;
    XAirLinkPort* port = setup->port;
    model.connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim.port()), false);
    if (!runUntil([&] { return model.status() == MixerModel::Status::connected; }, 20000)) {
        std::fprintf(stderr, "bench_model_unknown_flood: the simulated console did not connect\n");
        return 1;
    }
    runUntil([] { return false; }, 500);

    const Flood shortFlood = flood(sim, model, port->link(), 100000, 16, 0.25f);
    const Flood longFlood = flood(sim, model, port->link(), 40000, 4000, 0.75f);

    std::printf("short      100000 addresses of 16 characters: %ld -> %ld kB, %lld of %lld probes arrived\n",
                shortFlood.beforeKB, shortFlood.afterKB, static_cast<long long>(shortFlood.counted),
                static_cast<long long>(shortFlood.probes));
    std::printf("long       40000 addresses of 4000 characters: %ld -> %ld kB, %lld of %lld probes arrived\n",
                longFlood.beforeKB, longFlood.afterKB, static_cast<long long>(longFlood.counted),
                static_cast<long long>(longFlood.probes));
    BenchAims::check("memory growth over 100,000 unknown addresses", double(shortFlood.afterKB - shortFlood.beforeKB),
                     2048, "kB");
    // 160 MB through loopback UDP can lose datagrams on a busy machine, so the
    // long flood need not arrive whole; what did arrive must not be kept.
    BenchAims::check("memory growth over 40,000 unknown addresses of 4,000 bytes",
                     double(longFlood.afterKB - longFlood.beforeKB), 2048, "kB");
    // The short flood's figure counts when nearly all of it arrived: a busy
    // machine may drop a few datagrams, which says nothing of the program.
    if (shortFlood.counted * 10 < shortFlood.probes * 9) {
        std::fprintf(stderr, "bench_model_unknown_flood: more than a tenth of the short flood was lost on the way\n");
        return 1;
    }
    return BenchAims::exitCode();
}
