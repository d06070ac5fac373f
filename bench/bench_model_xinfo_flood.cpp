// A flood of "/xinfo" answers from a stranger: a local process nobody asked
// answers 20,000 times, once while the start screen searches (a discovery
// that asked the simulated console) and once while connected to that
// console. Prints the GUI thread's time over each flood (the window's time:
// the thread sleeps in its event loop unless it has work), the list of
// consoles found, and the resident memory before and after each flood. The
// aims: under 50 ms of window time and under 2 MB of memory, both floods
// together. The same windows without a flood come first, as the machine's
// own measure.
#include "BenchAims.h"
#include "SimLinkBench.h"
#include "link/XAirLink.h"
#include "osc/OSC.h"
#include "osc/UDPSocket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr int kAnswers = 20000;

using SimLinkBench::runUntil;

// The GUI thread's time over `ms` of its event loop while `work` runs on
// another thread (nothing when empty). The loop sleeps until an event comes.
double windowTime(int ms, const std::function<void()>& work)
{
    QEventLoop loop;
    std::atomic<bool> finished { !work };
    std::thread worker;
    const double start = BenchAims::threadSeconds() * 1e3;
    if (work)
        worker = std::thread([&] {
            work();
            finished = true;
        });
    QTimer stop;
    stop.setInterval(ms);
    QObject::connect(&stop, &QTimer::timeout, &loop, [&] {
        if (finished)
            loop.quit();
    });
    stop.start();
    loop.exec();
    const double spent = BenchAims::threadSeconds() * 1e3 - start;
    if (worker.joinable())
        worker.join();
    return spent;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("DORVEL_TEST_MODE", "1");
    QCoreApplication app(argc, argv);

    std::optional<SimLinkBench::Setup> setup = SimLinkBench::make("bench_model_xinfo_flood");
    if (!setup)
        return 1;
    const uint16_t simPort = setup->sim->port();
    MixerModel& model = *setup->model;
    XAirLinkPort* port = setup->port;
    const uint16_t linkPort = port->link().localPort();
    int foundReports = 0;
    QObject::connect(&model, &MixerModel::foundChanged, [&] { ++foundReports; });

    // The stranger answers from its own port, paced so the link's socket
    // buffer takes every answer.
    auto stranger = UDPSocket::create(0, true, QStringLiteral("bench.stranger"), {});
    if (!stranger.socket) {
        std::fprintf(stderr, "bench_model_xinfo_flood: no stranger socket\n");
        return 1;
    }
    const auto flood = [&] {
        for (int k = 0; k < kAnswers; ++k) {
            const QByteArray answer = OSC::encode(
                QStringLiteral("/xinfo"), { OSC::Arg::s(QStringLiteral("127.0.0.1")),
                                            OSC::Arg::s(QStringLiteral("Stranger %1").arg(k)),
                                            OSC::Arg::s(QStringLiteral("XR18")), OSC::Arg::s(QStringLiteral("1.22")) });
            stranger.socket->send(answer, QStringLiteral("127.0.0.1"), linkPort);
            if (k % 50 == 49)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    };

    // The start screen: a discovery that asked the simulated console.
    port->link().discover(std::vector<MixerDiscoveryTarget> { { QStringLiteral("127.0.0.1"), simPort } });
    if (!runUntil([&] { return model.found().size() == 1; }, 5000)) {
        std::fprintf(stderr, "bench_model_xinfo_flood: the simulated console was not found\n");
        return 1;
    }
    const double quietSearch = windowTime(400, {});
    // Memory is taken around each flood: connecting between them reads the
    // whole console, which is no part of the flood's cost.
    const long beforeSearchKB = BenchAims::residentKB();
    foundReports = 0;
    const double searching = windowTime(400, flood);
    const int searchReports = foundReports;
    const size_t searchFound = model.found().size();
    runUntil([] { return false; }, 200);
    const long afterSearchKB = BenchAims::residentKB();

    // Connected to the simulated console.
    model.connectTo(QStringLiteral("127.0.0.1:") + QString::number(simPort), false);
    if (!runUntil([&] { return model.status() == MixerModel::Status::connected; }, 20000)) {
        std::fprintf(stderr, "bench_model_xinfo_flood: the simulated console did not connect\n");
        return 1;
    }
    runUntil([] { return false; }, 500);
    const double quietConnected = windowTime(400, {});
    const long beforeConnectedKB = BenchAims::residentKB();
    foundReports = 0;
    const double connected = windowTime(400, flood);
    const int connectedReports = foundReports;
    runUntil([] { return false; }, 200);
    const long afterConnectedKB = BenchAims::residentKB();

    std::printf("quiet      searching %.3f ms, connected %.3f ms of window time (no flood, 0.4 s each)\n", quietSearch,
                quietConnected);
    std::printf("searching  %d answers from a stranger: %.3f ms of window time, %d list reports, %zu console listed\n",
                kAnswers, searching, searchReports, searchFound);
    std::printf("connected  %d answers from a stranger: %.3f ms of window time, %d list reports\n", kAnswers,
                connected, connectedReports);
    BenchAims::judge("window time of both floods", { searching + connected }, 50, "ms");
    const long growthKB = (afterSearchKB - beforeSearchKB) + (afterConnectedKB - beforeConnectedKB);
    std::printf("memory     searching %ld -> %ld kB, connected %ld -> %ld kB\n", beforeSearchKB, afterSearchKB,
                beforeConnectedKB, afterConnectedKB);
    BenchAims::check("memory growth over both floods", double(growthKB), 2048, "kB");
    if (searchFound != 1) {
        std::fprintf(stderr, "bench_model_xinfo_flood: the stranger reached the list of consoles\n");
        return 1;
    }
    return BenchAims::exitCode();
}
