// Full sync of an XR18 and of an X32 against the simulated console on
// loopback, in real time, next to the pacing bound: the sync list size over
// 24 datagrams per 10 ms tick.
#include "BenchAims.h"
#include "link/XAirLink.h"
#include "sim/FakeXAir.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Measures the time from XAirLink::connect until the link reports connected, against a FakeXAir in
// the same process. main calls runOnce up to three times per model, each with a new console and
// link, and keeps the shortest time. A run that cannot be set up or does not connect within 60
// seconds returns false, which ends that model's runs and makes the exit code 1.
bool runOnce(const char* model, double& seconds, qsizetype& size)
{
    FakeXAir::Options o;
    o.model = QString::fromLatin1(model);
    o.meters = false;
    auto fake = FakeXAir::create(o).server;
    auto link = XAirLink::create();
    if (!fake || !link)
        return false;
    const MixerProfile& p = fake->profile();
    size = p.isX32() ? X32::syncAddresses(p).size() : XR18::syncAddresses(p).size();

    bool connected = false;
    // Set before connect() so that the handler is in place for every status that follows.
    link->onStatus = [&](XAirLink::Status s, const std::optional<MixerInfo>&) {
        if (s == XAirLink::Status::connected)
            connected = true;
    };
    QElapsedTimer t;
    t.start();
    link->connect("127.0.0.1", fake->port());
    while (!connected && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    seconds = double(t.nsecsElapsed()) * 1e-9;
    return connected;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (const char* model : { "XR18", "X32" }) {
        double best = 1e9;
        qsizetype size = 0;
        for (int run = 0; run < 3; ++run) {
            double s = 0;
            if (!runOnce(model, s, size)) {
                std::printf("%-5s sync did not finish\n", model);
                ++failures;
                break;
            }
            best = std::min(best, s);
        }
        // 2,400 addresses would need 100 ticks of 10 ms, a bound of 1 s; a best run of 1.2 s would
        // then print a ratio of 1.20.
        const double bound = double(size) / 24.0 * 0.010;
        std::printf("%-5s sync of %lld addresses: %.3f s (best of 3); pacing bound %.3f s; ratio %.2f\n", model,
                    static_cast<long long>(size), best, bound, best / bound);
    }
    return failures == 0 ? BenchAims::exitCode() : 1;
}
