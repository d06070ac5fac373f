// Round trips to the control server over loopback, one connection per
// request as dorvel-mcp makes them: 1,000 "status" and 1,000 "overview"
// requests against an X32 model holding a full sync, in five rounds of 200.
// Prints the median and the 95th percentile per operation; the aims are a
// status median under 1 ms and an overview median under 5 ms, held against
// the round with the lowest median. The same aims hold in process (GUI
// thread time) when every value, or one in ten, changed since the request
// before, as after a scene recall.
#include "BenchAims.h"
#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "link/MixerInfo.h"
#include "model/MixerModel.h"
#include "server/ControlServer.h"
#include "x32/X32Sync.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// One request on its own connection; the reply's size, or -1.
long exchange(uint16_t port, const std::string& line)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    long got = -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        size_t sent = 0;
        while (sent < line.size()) {
            const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, 0);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        std::string reply;
        char buf[65536];
        while (reply.find('\n') == std::string::npos) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            reply.append(buf, size_t(n));
        }
        if (reply.find('\n') != std::string::npos)
            got = long(reply.size());
    }
    ::close(fd);
    return got;
}

// The requests of one operation, in rounds: each round's median round trip,
// the fastest of them held against the aim.
void report(const char* name, const std::vector<std::vector<double>>& rounds, long bytes, double aim)
{
    std::vector<double> all;
    std::vector<double> medians;
    for (std::vector<double> ms : rounds) {
        all.insert(all.end(), ms.begin(), ms.end());
        std::sort(ms.begin(), ms.end());
        medians.push_back(ms[ms.size() / 2]);
    }
    std::sort(all.begin(), all.end());
    std::printf("%-9s %5zu requests  median %.3f ms  p95 %.3f ms  reply %ld bytes\n", name, all.size(),
                all[all.size() / 2], all[all.size() * 95 / 100], bytes);
    BenchAims::judge((std::string(name) + " median round trip of a round").c_str(), medians, aim, "ms");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir controlDir;
    qputenv("DORVEL_CONTROL_DIR", controlDir.path().toUtf8());
    QCoreApplication app(argc, argv);

    MixerModel::Options options;
    options.createLink = false;
    options.timers = false;
    MixerModel model(std::move(options));
    const MixerInfo info { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"),
                           QStringLiteral("4.06") };
    model.handleStatus(MixerModel::Status::connecting, std::nullopt);
    model.handleStatus(MixerModel::Status::syncing, info);
    MixerModel::Values values;
    for (const QString& a : X32::syncAddresses(model.profile()))
        values.emplace_back(a, OSC::Arg::f(0.5f));
    model.apply(values);
    model.handleStatus(MixerModel::Status::connected, info);

    AIAssistant ai;
    ModelAttachment::attach(model, &ai, nullptr);
    ControlServer server(&model, &ai, true);
    if (!server.port()) {
        std::fprintf(stderr, "bench_control: the server did not listen\n");
        return 1;
    }
    const uint16_t port = *server.port();
    const std::string token = server.token().toStdString();

    // The cost of building and of encoding each reply in-process, without the socket.
    for (const char* op : { "status", "overview" }) {
        const QJsonObject request { { QStringLiteral("op"), QString::fromLatin1(op) },
                                    { QStringLiteral("token"), server.token() } };
        QJsonObject reply;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            reply = server.respond(request);
        const auto built = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            ControlServer::encode(reply);
        const auto end = std::chrono::steady_clock::now();
        std::printf("%-9s in-process %.3f ms to build, %.3f ms to encode a reply\n", op,
                    std::chrono::duration<double, std::milli>(built - start).count() / 200,
                    std::chrono::duration<double, std::milli>(end - built).count() / 200);
    }

    // After a scene recall, a full sync or a preset on many strips most
    // values differ from the last request's: every value, then one in ten,
    // change before each request (the change is not timed). The request
    // then describes what changed for the overview and reconciles the AI's
    // memory with it.
    {
        const QStringList addresses = X32::syncAddresses(model.profile());
        struct Share {
            const char* what;
            int every;
        };
        int flip = 0;
        for (const Share share : { Share { "every value changed", 1 }, Share { "one value in ten changed", 10 } }) {
            for (const char* op : { "status", "overview" }) {
                const QJsonObject request { { QStringLiteral("op"), QString::fromLatin1(op) },
                                            { QStringLiteral("token"), server.token() } };
                std::vector<std::vector<double>> rounds(BenchAims::repetitions);
                for (std::vector<double>& ms : rounds) {
                    for (int i = 0; i < 20; ++i) {
                        ++flip;
                        MixerModel::Values changed;
                        for (qsizetype k = flip % share.every; k < addresses.size(); k += share.every)
                            changed.emplace_back(addresses[k], OSC::Arg::f(flip % 2 ? 0.25f : 0.75f));
                        model.apply(changed);
                        const double start = BenchAims::threadSeconds();
                        server.respond(request);
                        ms.push_back((BenchAims::threadSeconds() - start) * 1000);
                    }
                }
                std::vector<double> medians;
                for (std::vector<double> ms : rounds) {
                    std::sort(ms.begin(), ms.end());
                    medians.push_back(ms[ms.size() / 2]);
                }
                BenchAims::judge((std::string(op) + " in-process, " + share.what
                                  + " since the last request: median of a round")
                                     .c_str(),
                                 medians, std::string(op) == "status" ? 1.0 : 5.0, "ms");
            }
        }
        // The client's requests below find the console still again.
        server.respond(QJsonObject { { QStringLiteral("op"), QStringLiteral("overview") },
                                     { QStringLiteral("token"), server.token() } });
    }

    int failures = 0;
    std::thread client([&] {
        const char* ops[] = { "status", "overview" };
        for (const char* op : ops) {
            const std::string line = std::string("{\"op\":\"") + op + "\",\"token\":\"" + token + "\"}\n";
            std::vector<std::vector<double>> rounds(BenchAims::repetitions);
            long bytes = 0;
            for (std::vector<double>& ms : rounds) {
                for (int i = 0; i < 200; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    bytes = exchange(port, line);
                    const auto end = std::chrono::steady_clock::now();
                    if (bytes < 0)
                        ++failures;
                    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                }
            }
            // A status answer's cost does not grow with the console; the
            // overview names every strip.
            report(op, rounds, bytes, std::string(op) == "status" ? 1.0 : 5.0);
        }
        QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    client.join();
    if (failures > 0) {
        std::fprintf(stderr, "bench_control: %d requests failed\n", failures);
        return 1;
    }
    return BenchAims::exitCode();
}
