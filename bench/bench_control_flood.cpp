// A newline flood against the control server: a local process without the
// token writes 10 MB of line feeds on each of several connections, over and
// over, while a good client keeps asking for the status on its own
// connections. Prints the program's resident memory when idle and at its peak
// under the flood, and the good client's round trips (median, 95th
// percentile, worst). The aim: memory within 20 MB of idle, every good round
// trip under 50 ms. The same round trips without a flood come first, as the
// machine's own measure.
//
// Then a second local user sends 4 MB JSON lines without the token on 8
// connections at once, again and again. Prints the window thread's CPU time
// over that flood (the window otherwise idle), and, in a second round, the
// longest the window's own 10 ms timer waited. The aim: the flood costs the
// window thread under 50 ms in all.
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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFlooders = 4;
constexpr size_t kFloodBytes = 10 * 1000 * 1000;
constexpr int kGoodRequests = 400;
constexpr int kLineFlooders = 8;
constexpr int kLinesEach = 12;
constexpr size_t kLineBytes = 4 * 1000 * 1000;

int connectTo(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request on its own connection, as dorvel-mcp makes it; false when no
// whole reply came.
bool exchange(uint16_t port, const std::string& line)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return false;
    bool ok = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
    std::string reply;
    char buf[65536];
    while (ok && reply.find('\n') == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            ok = false;
        else
            reply.append(buf, size_t(n));
    }
    ::close(fd);
    return ok && reply.find("\"ok\":true") != std::string::npos;
}

// Writes the flood, reconnecting whenever the server shuts the door, until
// 10 MB went out. Never reads.
void flood(uint16_t port, std::atomic<long>& sent)
{
    const std::string chunk(64 * 1024, '\n');
    size_t total = 0;
    while (total < kFloodBytes) {
        const int fd = connectTo(port);
        if (fd < 0)
            continue;
        while (total < kFloodBytes) {
            const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            total += size_t(n);
            sent += n;
        }
        ::close(fd);
    }
}

// Sends `count` lines, each on a new connection (the server shuts the
// door after the first line without the token), and reads what comes back.
void sendLines(uint16_t port, const std::string& line, int count, std::atomic<long>& sent)
{
    char buf[4096];
    for (int i = 0; i < count;) {
        const int fd = connectTo(port);
        if (fd < 0)
            continue;
        size_t at = 0;
        while (at < line.size()) {
            const ssize_t n = ::send(fd, line.data() + at, line.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += size_t(n);
            sent += n;
        }
        while (::recv(fd, buf, sizeof buf, 0) > 0) {
        }
        ::close(fd);
        ++i;
    }
}

// A 4 MB JSON object line that a stranger might send: well formed, with a
// token member that is not the server's.
std::string strangerLine()
{
    std::string line = "{\"changes\":[";
    const std::string item = "{\"path\":\"/ch/01/mix/fader\",\"value\":0.5},";
    while (line.size() + item.size() < kLineBytes - 64)
        line += item;
    line.pop_back();
    line += "],\"op\":\"propose\",\"token\":\"guess\"}\n";
    return line;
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
        std::fprintf(stderr, "bench_control_flood: the server did not listen\n");
        return 1;
    }
    const uint16_t port = *server.port();
    const std::string good = "{\"op\":\"status\",\"token\":\"" + server.token().toStdString() + "\"}\n";

    std::atomic<long> idleKB { 0 };
    std::atomic<long> peakKB { 0 };
    std::atomic<bool> sampling { true };
    std::atomic<bool> flooding { false };
    std::atomic<int> floodersLeft { kFlooders };
    // Sampled off the server's thread, so a stalled event loop cannot hide a peak.
    std::thread sampler([&] {
        while (sampling) {
            if (flooding)
                peakKB = std::max(peakKB.load(), BenchAims::residentKB());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    int failures = 0;
    std::vector<double> ms;
    std::vector<double> quiet;
    std::atomic<long> flooded { 0 };
    std::atomic<long> lineBytes { 0 };
    double linesSeconds = 0, windowUnderLines = 0, worstGap = 0;
    // How late the window's own timer comes: what a click would wait.
    std::atomic<double> heartbeatGap { 0 };
    QTimer heartbeat;
    heartbeat.setInterval(10);
    auto lastBeat = std::chrono::steady_clock::now();
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - lastBeat).count();
        lastBeat = now;
        if (gap > heartbeatGap)
            heartbeatGap = gap;
    });
    heartbeat.start();
    std::thread driver([&] {
        // Without a flood first: every lazy allocation happens, and the
        // round trips give the machine's own figures to compare with.
        for (int i = 0; i < kGoodRequests; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!exchange(port, good))
                ++failures;
            quiet.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        idleKB = BenchAims::residentKB();
        peakKB = idleKB.load();
        flooding = true;

        std::vector<std::thread> flooders;
        for (int i = 0; i < kFlooders; ++i)
            flooders.emplace_back([&] {
                flood(port, flooded);
                --floodersLeft;
            });
        // The good client asks all through the flood, and at least this often.
        for (int i = 0; i < kGoodRequests || floodersLeft > 0; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!exchange(port, good))
                ++failures;
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (std::thread& t : flooders)
            t.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        flooding = false;

        // The window thread's CPU time, read on that thread.
        const auto windowSeconds = [&app] {
            double s = 0;
            QMetaObject::invokeMethod(&app, [&s] { s = BenchAims::threadSeconds(); }, Qt::BlockingQueuedConnection);
            return s;
        };
        const std::string stranger = strangerLine();
        const auto lines = [&] {
            const auto start = std::chrono::steady_clock::now();
            std::vector<std::thread> senders;
            for (int i = 0; i < kLineFlooders; ++i)
                senders.emplace_back([&] { sendLines(port, stranger, kLinesEach, lineBytes); });
            for (std::thread& t : senders)
                t.join();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // First with the window idle, so all its thread does is what the
        // lines cost it; then with its timer going, for how late it comes.
        const auto beating = [&](bool on) {
            QMetaObject::invokeMethod(
                &app,
                [&, on] {
                    lastBeat = std::chrono::steady_clock::now();
                    on ? heartbeat.start() : heartbeat.stop();
                },
                Qt::BlockingQueuedConnection);
        };
        beating(false);
        const double before = windowSeconds();
        linesSeconds = lines();
        windowUnderLines = windowSeconds() - before;
        heartbeatGap = 0;
        beating(true);
        lines();
        worstGap = heartbeatGap.load();
        QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    driver.join();
    sampling = false;
    sampler.join();

    std::sort(ms.begin(), ms.end());
    std::sort(quiet.begin(), quiet.end());
    std::printf("quiet      %zu requests  median %.3f ms  p95 %.3f ms  worst %.3f ms (no flood)\n", quiet.size(),
                quiet[quiet.size() / 2], quiet[quiet.size() * 95 / 100], quiet.back());
    std::printf("flood      %d connections, %ld bytes of line feeds written in all\n", kFlooders, flooded.load());
    std::printf("memory     idle %ld kB, peak under flood %ld kB\n", idleKB.load(), peakKB.load());
    BenchAims::check("memory growth under the flood", double(peakKB.load() - idleKB.load()), 20480, "kB");
    std::printf("flooded    %zu requests  median %.3f ms  p95 %.3f ms\n", ms.size(), ms[ms.size() / 2],
                ms[ms.size() * 95 / 100]);
    BenchAims::judge("worst good round trip under the flood", { ms.back() }, 50, "ms");
    std::printf("lines      %d connections, %ld bytes of 4 MB lines without the token in %.1f s\n", kLineFlooders,
                lineBytes.load(), linesSeconds);
    std::printf("window     its 10 ms timer waited up to %.1f ms under the lines\n", worstGap);
    BenchAims::judge("window thread's time the 4 MB lines cost", { windowUnderLines * 1000 }, 50, "ms");
    std::printf("open       %d connections left\n", server.connectionCount());
    if (failures > 0) {
        std::fprintf(stderr, "bench_control_flood: %d good requests failed\n", failures);
        return 1;
    }
    return BenchAims::exitCode();
}
