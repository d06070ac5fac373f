// The link under datagram loss, on both families (XR18 and X32): the
// simulated console behind a relay that loses a share of the datagrams each
// way (0, 1, 2, 5 and 10 %), the real model and link on a driven clock
// connected through it, a screen of observed cells (faders, on switches,
// names and colours of channels 1–16, the main LR fader and on switch), and
// another client writing to the console directly, as a tablet would, twice
// a driven second, to faders, on switches and names of channels 1–16.
// Prints per family and level:
// - the program's reads per driven second as the console sees them
//   (datagrams without arguments: reads, the keep-alive "/xinfo" and the
//   renewal "/xremote"), mean and highest second, counted from the moment
//   the first full read is done;
// - the share of the other client's changes that show in the model within
//   3 s of driven time;
// - whether the poor link was shown;
// - how many screen cells still differ from the console 30 s after the loss
//   stops.
// Aims: the highest second at most the link's read bound at every level; at
// least 95 % shown within 3 s at 1, 2 and 5 %; the poor link never shown up
// to 5 %; no screen cell differing 30 s after the loss stopped.
//
// `--seconds=N` sets the driven seconds under loss per level (180 unless
// given).
#include "BenchAims.h"
#include "LossyRelay.h"
#include "link/LinkReader.h"
#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"
#include "observation/Observation.h"
#include "osc/OSC.h"
#include "osc/UDPSocket.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"
#include "x32/X32Address.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int defaultSeconds = 180;
constexpr double settleSeconds = 30;
constexpr double showWithin = 3.0;
constexpr int changesPerSecond = 2;
constexpr double stepSeconds = 0.01;
constexpr int stepsPerSecond = 100;

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The program's reads by driven second, as a relay's watcher sees them:
// those sent on, as the console sees them, and all the program sent. A
// datagram without arguments asks the console for something: a read, the
// keep-alive "/xinfo" or the subscription's renewal "/xremote", all under the
// link's one budget of reads.
class ReadCounter {
public:
    explicit ReadCounter(const Clock& clock) : clock_(clock) {}
    // Counts reads in `seconds` driven seconds from `from` on.
    void countFrom(double from, int seconds)
    {
        std::lock_guard l(lock_);
        countFrom_ = from;
        seen_.assign(size_t(seconds), 0);
        sent_.assign(size_t(seconds), 0);
    }
    void note(const QByteArray& d, bool lost)
    {
        const std::optional<OSC::Message> m = OSC::decode(d);
        if (!m || !m->args.empty())
            return;
        std::lock_guard l(lock_);
        if (!countFrom_)
            return;
        // Whole driven steps since the start, so a second holds exactly its
        // hundred steps whatever the rounding of the clock.
        const long long step = std::llround((clock_.now() - *countFrom_) / stepSeconds);
        const long long second = step / stepsPerSecond;
        if (step >= 0 && second < (long long)sent_.size()) {
            ++sent_[size_t(second)];
            if (!lost)
                ++seen_[size_t(second)];
        }
    }
    std::vector<int> seen() const
    {
        std::lock_guard l(lock_);
        return seen_;
    }
    std::vector<int> sent() const
    {
        std::lock_guard l(lock_);
        return sent_;
    }

private:
    const Clock& clock_;
    mutable std::mutex lock_;
    std::optional<double> countFrom_;
    std::vector<int> seen_;
    std::vector<int> sent_;
};

void spin(int ms)
{
    relaySpin(ms);
}

QString channel(int ch)
{
    return QStringLiteral("/ch/%1").arg(ch, 2, 10, QLatin1Char('0'));
}

// What a mixing screen shows: the faces of channels 1–16 and the main LR.
QStringList screenAddresses()
{
    QStringList out;
    for (int ch = 1; ch <= 16; ++ch) {
        const QString base = channel(ch);
        out << base + QStringLiteral("/mix/fader") << base + QStringLiteral("/mix/on")
            << base + QStringLiteral("/config/name") << base + QStringLiteral("/config/color");
    }
    out << QStringLiteral("/lr/mix/fader") << QStringLiteral("/lr/mix/on");
    return out;
}

// What the other client changes: faders, on switches and names of
// channels 1–16.
QStringList changedAddresses()
{
    QStringList out;
    for (int ch = 1; ch <= 16; ++ch) {
        const QString base = channel(ch);
        out << base + QStringLiteral("/mix/fader") << base + QStringLiteral("/mix/on")
            << base + QStringLiteral("/config/name");
    }
    return out;
}

struct Change {
    QString address;
    OSC::Arg value;
    int step = 0;                 // when the console took it
    std::optional<int> shownStep; // when the model first showed it
};

struct Result {
    QString family;
    int lossPercent = 0;
    int seconds = 0;
    std::vector<int> seen;
    std::vector<int> sent;
    std::vector<Change> changes;
    int poorShown = 0;  // times the poor link was shown
    int poorSteps = 0;  // driven steps it stayed shown
    int notConnected = 0; // times the model left "connected"
    int screenSize = 0;
    QStringList differing; // 30 s after the loss stopped
    double realSeconds = 0;
    QString failure; // the run could not be made
};

class Run {
public:
    Run(const char* model, int lossPercent, int seconds) : model_(model), lossPercent_(lossPercent), seconds_(seconds)
    {
    }

    Result go()
    {
        QElapsedTimer real;
        real.start();
        Result r;
        r.family = QString::fromLatin1(model_);
        r.lossPercent = lossPercent_;
        r.seconds = seconds_;
        measure(r);
        r.realSeconds = double(real.elapsed()) / 1000.0;
        // The model goes before the relay and the console it talks to.
        tracker_.reset();
        m_.reset();
        relay_.reset();
        sim_.reset();
        return r;
    }

private:
    XAirLink& link() { return static_cast<XAirLinkPort*>(m_->link())->link(); }

    // One 10 ms tick of driven time: the link's tick, the model's timers when
    // due, and a moment of real time for datagrams to travel.
    void step()
    {
        clock_.advance(stepSeconds);
        link().tick();
        spin(1);
        if (++steps_ % 25 == 0)
            m_->tickHousekeeping();
        if (m_->requeryArmed() <= clock_.now())
            m_->fireRequery();
        m_->runFollowUps();
    }
    bool runUntil(const std::function<bool()>& done, double seconds)
    {
        for (int k = 0; k < int(seconds * stepsPerSecond) && !done(); ++k)
            step();
        return done();
    }

    void measure(Result& r)
    {
        const uint32_t seed = uint32_t(std::string(model_) == "X32" ? 3200 : 1800) + uint32_t(lossPercent_);
        FakeXAir::Options options;
        options.model = QString::fromLatin1(model_);
        // Meters on, as a console sends them to a program that shows them;
        // subscriptions lapse by the driven clock, as the link renews them.
        options.meters = true;
        options.clock = &clock_;
        FakeXAir::Created created = FakeXAir::create(options);
        if (!created.server) {
            r.failure = QStringLiteral("no simulated console: ") + created.errorText;
            return;
        }
        sim_ = std::move(created.server);
        relay_ = std::make_unique<LossyRelay>(sim_->port(), seed);
        relay_->setWatcher([this](const QByteArray& d, bool lost) { counter_.note(d, lost); });
        if (!relay_->ok()) {
            r.failure = QStringLiteral("no relay sockets");
            return;
        }
        OtherClient tablet;
        if (!tablet.ok()) {
            r.failure = QStringLiteral("no socket for the other client");
            return;
        }

        MixerModel::Options o;
        o.clock = &clock_;
        o.linkOptions.clock = &clock_;
        o.linkOptions.autoTick = false;
        o.timers = false;
        m_ = std::make_unique<MixerModel>(std::move(o));
        if (!m_->link() || !m_->connectTo(QStringLiteral("127.0.0.1:") + QString::number(relay_->port()), false)) {
            r.failure = QStringLiteral("the model has no link");
            return;
        }
        if (!runUntil([&] { return m_->status() == MixerModel::Status::connected && m_->missing().isEmpty(); },
                      120)) {
            r.failure = QStringLiteral("not connected after 120 s of driven time (status %1, %2 missing)")
                            .arg(int(m_->status()))
                            .arg(m_->missing().size());
            return;
        }

        // The screen: what views would have read while they painted.
        QStringList screen;
        for (const QString& a : screenAddresses()) {
            if (!sim_->appValue(a) || !m_->syncSet().contains(a)) {
                r.failure = QStringLiteral("the console has no %1").arg(a);
                return;
            }
            screen << a;
        }
        r.screenSize = int(screen.size());
        tracker_ = std::make_unique<ObservationTracker>(&screenContext_, [] {});
        {
            ObservationScope scope(*tracker_);
            for (const QString& a : screen)
                m_->box(a).v();
        }

        QObject::connect(m_.get(), &MixerModel::linkPoorChanged, &screenContext_, [&r](bool poor) {
            if (poor)
                ++r.poorShown;
        });
        QObject::connect(m_.get(), &MixerModel::statusChanged, &screenContext_, [&r](MixerModel::Status s) {
            if (s != MixerModel::Status::connected)
                ++r.notConnected;
        });
        if (m_->linkPoor())
            ++r.poorShown;

        relay_->setLoss(lossPercent_ / 100.0);
        counter_.countFrom(clock_.now(), seconds_);
        const int start = steps_;
        const int total = seconds_ * stepsPerSecond;
        // Changes stop 3 s before the loss does, so each has its 3 s under loss.
        const int changesUntil = total - int(showWithin * stepsPerSecond);
        const int changeEvery = stepsPerSecond / changesPerSecond;
        const QStringList changeable = changedAddresses();
        std::mt19937 pick(seed * 7919u);
        int names = 0;
        std::vector<size_t> open; // changes still inside their 3 s
        for (int k = 0; k < total; ++k) {
            if (k < changesUntil && k % changeEvery == 0) {
                // An address none of the open changes is waiting on.
                QString address;
                do {
                    address = changeable[int(pick() % uint32_t(changeable.size()))];
                } while (std::any_of(open.begin(), open.end(),
                                     [&](size_t c) { return r.changes[c].address == address; }));
                const std::optional<OSC::Arg> was = sim_->appValue(address);
                OSC::Arg value;
                if (address.endsWith(QLatin1String("/mix/fader"))) {
                    int level;
                    do {
                        level = int(pick() % 1024);
                    } while (was && was->isFloat() && was->floatValue() == float(level) / 1023.0f);
                    value = OSC::Arg::f(float(level) / 1023.0f);
                } else if (address.endsWith(QLatin1String("/mix/on"))) {
                    value = OSC::Arg::i(was && was->isInt() && was->intValue() == 0 ? 1 : 0);
                } else {
                    value = OSC::Arg::s(QStringLiteral("Tab %1").arg(++names));
                }
                if (!tablet.write(*sim_, address, value)) {
                    r.failure = QStringLiteral("the console did not take the other client's %1").arg(address);
                    return;
                }
                r.changes.push_back(Change { address, value, steps_ - start, std::nullopt });
                open.push_back(r.changes.size() - 1);
            }
            step();
            if (m_->linkPoor())
                ++r.poorSteps;
            const int now = steps_ - start;
            std::erase_if(open, [&](size_t c) {
                Change& change = r.changes[c];
                if (ParamBox::sameValue(m_->box(change.address).peek(), change.value)) {
                    change.shownStep = now;
                    return true;
                }
                return now - change.step > int(showWithin * stepsPerSecond);
            });
        }
        r.seen = counter_.seen();
        r.sent = counter_.sent();

        relay_->setLoss(0);
        for (int k = 0; k < int(settleSeconds * stepsPerSecond); ++k)
            step();
        for (const QString& a : screen) {
            if (!ParamBox::sameValue(m_->box(a).peek(), sim_->appValue(a)))
                r.differing << a;
        }
        // Closing the connection is no part of the run.
        QObject::disconnect(m_.get(), nullptr, &screenContext_, nullptr);
    }

    const char* model_;
    const int lossPercent_;
    const int seconds_;
    ManualClock clock_ { 5000.0 };
    std::unique_ptr<FakeXAir> sim_;
    ReadCounter counter_ { clock_ };
    std::unique_ptr<LossyRelay> relay_;
    std::unique_ptr<MixerModel> m_;
    QObject screenContext_;
    std::unique_ptr<ObservationTracker> tracker_;
    int steps_ = 0;
};

void report(const Result& r)
{
    const QString what = QStringLiteral("%1 at %2 % loss").arg(r.family).arg(r.lossPercent);
    if (!r.failure.isEmpty()) {
        say(QStringLiteral("%1: could not run: %2").arg(what, r.failure));
        BenchAims::atMost((what + QStringLiteral(", the run")).toUtf8().constData(), 1, 0, "failures");
        return;
    }
    long long seenTotal = 0;
    long long sentTotal = 0;
    for (int n : r.seen)
        seenTotal += n;
    for (int n : r.sent)
        sentTotal += n;
    const int seenHighest = r.seen.empty() ? 0 : *std::max_element(r.seen.begin(), r.seen.end());
    const int sentHighest = r.sent.empty() ? 0 : *std::max_element(r.sent.begin(), r.sent.end());
    const int highestAt = r.seen.empty() ? 0 : int(std::max_element(r.seen.begin(), r.seen.end()) - r.seen.begin());

    int shown = 0;
    std::vector<double> delays;
    for (const Change& c : r.changes) {
        if (c.shownStep && *c.shownStep - c.step <= int(showWithin * stepsPerSecond)) {
            ++shown;
            delays.push_back(double(*c.shownStep - c.step) / stepsPerSecond);
        }
    }
    std::sort(delays.begin(), delays.end());
    const double share = r.changes.empty() ? 0 : 100.0 * shown / double(r.changes.size());

    say(QStringLiteral("%1, %2 s of driven time (%3 s real):").arg(what).arg(r.seconds).arg(number(r.realSeconds, 1)));
    say(QStringLiteral("  reads the console saw: mean %1/s, highest %2 (second %3), %4 in all; "
                       "the program sent %5 (mean %6/s, highest %7)")
            .arg(number(double(seenTotal) / r.seconds, 1))
            .arg(seenHighest)
            .arg(highestAt + 1)
            .arg(seenTotal)
            .arg(sentTotal)
            .arg(number(double(sentTotal) / r.seconds, 1))
            .arg(sentHighest));
    say(QStringLiteral("  other client: %1 changes, %2 shown within 3 s (%3 %); delay median %4 s, slowest %5 s")
            .arg(r.changes.size())
            .arg(shown)
            .arg(number(share, 1))
            .arg(delays.empty() ? QStringLiteral("-") : number(delays[delays.size() / 2], 2))
            .arg(delays.empty() ? QStringLiteral("-") : number(delays.back(), 2)));
    say(QStringLiteral("  poor link shown %1 time(s), for %2 s; left connected %3 time(s)")
            .arg(r.poorShown)
            .arg(number(double(r.poorSteps) / stepsPerSecond, 2))
            .arg(r.notConnected));
    say(QStringLiteral("  30 s after the loss stopped: %1 of %2 screen cells differ from the console%3")
            .arg(r.differing.size())
            .arg(r.screenSize)
            .arg(r.differing.isEmpty() ? QString() : QStringLiteral(" (") + r.differing.mid(0, 8).join(u' ')
                         + (r.differing.size() > 8 ? QStringLiteral(" …") : QString()) + u')'));

    const auto aim = [&](const QString& text) { return (what + QStringLiteral(", ") + text).toUtf8(); };
    const QByteArray reads = aim(QStringLiteral("%1 s, %2 reads seen: highest reads in one second")
                                     .arg(r.seconds)
                                     .arg(seenTotal));
    BenchAims::atMost(reads.constData(), seenHighest, LinkReader::readBound, "reads");
    if (r.lossPercent >= 1 && r.lossPercent <= 5) {
        const QByteArray inTime =
            aim(QStringLiteral("%1 changes of another client: share shown within 3 s").arg(r.changes.size()));
        BenchAims::atLeast(inTime.constData(), share, 95, "%");
    }
    if (r.lossPercent <= 5) {
        const QByteArray poor = aim(QStringLiteral("%1 s: times the poor link was shown").arg(r.seconds));
        BenchAims::atMost(poor.constData(), r.poorShown, 0, "times");
    }
    const QByteArray after =
        aim(QStringLiteral("%1 screen cells: differing 30 s after the loss stopped").arg(r.screenSize));
    BenchAims::atMost(after.constData(), double(r.differing.size()), 0, "cells");
}

// The driven seconds per level from "--seconds=N"; none (and said why) when
// the argument is not a whole number from 10 to 3600 or not known.
std::optional<int> secondsFrom(const QStringList& args)
{
    int seconds = defaultSeconds;
    for (const QString& a : args.mid(1)) {
        if (!a.startsWith(QLatin1String("--seconds="))) {
            std::fprintf(stderr, "bench_model_link_loss: unknown argument %s (only --seconds=N)\n",
                         a.toUtf8().constData());
            return std::nullopt;
        }
        bool ok = false;
        seconds = a.mid(10).toInt(&ok);
        if (!ok || seconds < 10 || seconds > 3600) {
            std::fprintf(stderr, "bench_model_link_loss: --seconds takes a whole number from 10 to 3600, not %s\n",
                         a.mid(10).toUtf8().constData());
            return std::nullopt;
        }
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("DORVEL_TEST_MODE", "1");
    QCoreApplication app(argc, argv);
    const std::optional<int> seconds = secondsFrom(QCoreApplication::arguments());
    if (!seconds)
        return 2;
    say(QStringLiteral("%1 s of driven time under loss per level, then %2 s without; another client changes "
                       "%3 screen cells a second; read bound %4 a second")
            .arg(*seconds)
            .arg(number(settleSeconds, 0))
            .arg(changesPerSecond)
            .arg(LinkReader::readBound));
    QElapsedTimer real;
    real.start();
    for (const char* model : { "XR18", "X32" }) {
        for (const int loss : { 0, 1, 2, 5, 10 })
            report(Run(model, loss, *seconds).go());
    }
    say(QStringLiteral("all levels: %1 s of real time").arg(number(double(real.elapsed()) / 1000.0, 1)));
    return BenchAims::exitCode();
}
