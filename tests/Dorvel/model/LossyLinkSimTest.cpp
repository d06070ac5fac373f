// The model over the real link to the simulated console, through a relay
// that drops datagrams, on a driven clock: a write the console does not
// confirm shows as unconfirmed within a second, edits cut off by a lost link
// are named after the reconnect and can be written again, and a link that
// loses most answers is shown as poor until it recovers.
#include "model/MixerModel.h"
#include "osc/UDPSocket.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"

#include "ParamNames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

namespace {

// Stands between the program and the console on loopback and forwards each
// datagram, unless the link is cut or a seeded draw loses it.
class LossyRelay {
public:
    explicit LossyRelay(uint16_t consolePort) : consolePort_(consolePort)
    {
        front_ = UDPSocket::create(0, true, QStringLiteral("relay.front"),
                                   [this](const QByteArray& d, const QString& host, uint16_t port) {
                                       fromProgram(d, host, port);
                                   })
                     .socket;
        back_ = UDPSocket::create(0, true, QStringLiteral("relay.back"),
                                  [this](const QByteArray& d, const QString&, uint16_t) { fromConsole(d); })
                    .socket;
        if (front_ && back_) {
            front_->start();
            back_->start();
        }
    }
    ~LossyRelay()
    {
        if (front_)
            front_->close();
        if (back_)
            back_->close();
    }
    bool ok() const { return front_ && back_; }
    uint16_t port() const { return front_->localPort(); }

    // Every datagram lost, both ways.
    void cut(bool cut)
    {
        std::lock_guard l(lock_);
        cut_ = cut;
    }
    // The share of datagrams lost, each way.
    void setLoss(double share)
    {
        std::lock_guard l(lock_);
        loss_ = share;
    }

private:
    bool lose()
    {
        std::lock_guard l(lock_);
        return cut_ || (loss_ > 0 && draw_(random_) < loss_);
    }
    void fromProgram(const QByteArray& d, const QString& host, uint16_t port)
    {
        {
            std::lock_guard l(lock_);
            program_ = std::make_pair(host, port);
        }
        if (!lose())
            back_->send(d, QStringLiteral("127.0.0.1"), consolePort_);
    }
    void fromConsole(const QByteArray& d)
    {
        std::optional<std::pair<QString, uint16_t>> to;
        {
            std::lock_guard l(lock_);
            to = program_;
        }
        if (to && !lose())
            front_->send(d, to->first, to->second);
    }

    uint16_t consolePort_;
    std::unique_ptr<UDPSocket> front_;
    std::unique_ptr<UDPSocket> back_;
    std::mutex lock_;
    bool cut_ = false;
    double loss_ = 0;
    std::mt19937 random_ { 167 };
    std::uniform_real_distribution<double> draw_ { 0.0, 1.0 };
    std::optional<std::pair<QString, uint16_t>> program_;
};

void relaySpin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class LossyLinkSimTest : public ::testing::TestWithParam<const char*> {
protected:
    void start(bool meters)
    {
        FakeXAir::Options options;
        options.model = QString::fromUtf8(GetParam());
        options.meters = meters;
        FakeXAir::Created created = FakeXAir::create(options);
        ASSERT_TRUE(created.server) << created.errorText.toStdString();
        sim = std::move(created.server);
        relay = std::make_unique<LossyRelay>(sim->port());
        ASSERT_TRUE(relay->ok());

        MixerModel::Options o;
        o.clock = &clock;
        o.linkOptions.clock = &clock;
        o.linkOptions.autoTick = false;
        o.timers = false;
        m = std::make_unique<MixerModel>(std::move(o));
        ASSERT_TRUE(m->link());
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(relay->port()), false));
        ASSERT_TRUE(runUntil([&] { return m->status() == MixerModel::Status::connected && m->missing().isEmpty(); },
                             60))
            << "status " << int(m->status());
    }
    void TearDown() override
    {
        m.reset();
        relay.reset();
        sim.reset();
    }

    XAirLink& link() { return static_cast<XAirLinkPort*>(m->link())->link(); }

    // One 10 ms tick of driven time: the link's tick, the model's timers when
    // due, and a moment of real time for datagrams to travel.
    void step()
    {
        clock.advance(0.01);
        link().tick();
        relaySpin(1);
        if (++steps % 25 == 0)
            m->tickHousekeeping();
        if (m->requeryArmed() <= clock.now())
            m->fireRequery();
        m->runFollowUps();
    }
    void runFor(double seconds)
    {
        for (int k = 0; k < int(seconds * 100 + 0.5); ++k)
            step();
    }
    bool runUntil(const std::function<bool()>& done, double seconds)
    {
        for (int k = 0; k < int(seconds * 100) && !done(); ++k)
            step();
        return done();
    }

    ManualClock clock { 5000.0 };
    std::unique_ptr<FakeXAir> sim;
    std::unique_ptr<LossyRelay> relay;
    std::unique_ptr<MixerModel> m;
    int steps = 0;
};

TEST_P(LossyLinkSimTest, EditsMadeWhileTheLinkIsCutAreShownUnconfirmedAndOfferedAfterTheReconnect)
{
    start(false);
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    const QString name = QStringLiteral("/ch/02/config/name");
    const std::optional<OSC::Arg> consoleFader = sim->appValue(fader);
    const std::optional<OSC::Arg> consoleName = sim->appValue(name);
    ASSERT_TRUE(consoleFader && consoleName);
    const float newFader = consoleFader->floatValue() > 0.5f ? 0.0f : 1.0f;
    // The X32 takes plain ASCII names only; an X Air one takes Korean.
    const QString newName = m->profile().isX32() ? QStringLiteral("Lead Vox") : QStringLiteral("리드 보컬");

    relay->cut(true);
    runFor(1.3);
    ASSERT_TRUE(m->set(fader, newFader));
    runFor(1.0);
    // Unconfirmed a second later, on its cell and in the count the pill shows.
    EXPECT_TRUE(m->box(fader).peekLate());
    EXPECT_TRUE(m->lateWrites().contains(fader));
    EXPECT_EQ(m->unconfirmedCount(), 1);

    runFor(0.3);
    ASSERT_TRUE(m->programmaticWrite(name, OSC::Arg::s(newName)));
    runFor(1.0);
    EXPECT_TRUE(m->box(name).peekLate());
    EXPECT_EQ(m->unconfirmedCount(), 2);
    EXPECT_EQ(m->status(), MixerModel::Status::connected);

    ASSERT_TRUE(runUntil([&] { return m->status() == MixerModel::Status::lost; }, 8));
    // Lost: the edits stay on screen, marked; a further edit is refused with
    // a reason the controls show.
    EXPECT_TRUE(m->box(fader).peekLate());
    EXPECT_TRUE(m->box(name).peekLate());
    EXPECT_FLOAT_EQ(m->f(fader), newFader);
    EXPECT_TRUE(m->editRefusal().has_value());
    EXPECT_FALSE(m->set(fader, 0.5));
    EXPECT_EQ(m->unsentEdits().waiting().size(), 2u);
    EXPECT_TRUE(m->unsentEdits().offered().empty());
    runFor(5);

    relay->cut(false);
    ASSERT_TRUE(runUntil([&] { return m->status() == MixerModel::Status::connected; }, 60));
    // The re-read shows the console's values; the edits are named with them.
    EXPECT_EQ(m->box(fader).peek(), consoleFader);
    EXPECT_EQ(m->box(name).peek(), consoleName);
    EXPECT_FALSE(m->box(fader).peekLate());
    const std::vector<UnsentEdits::Edit>& offered = m->unsentEdits().offered();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].address, fader);
    EXPECT_EQ(offered[0].wrote, OSC::Arg::f(newFader));
    EXPECT_EQ(offered[0].console, consoleFader);
    EXPECT_EQ(offered[1].address, name);
    EXPECT_EQ(offered[1].wrote, OSC::Arg::s(newName));
    EXPECT_EQ(offered[1].console, consoleName);
    // Nothing was written before the user chose.
    runFor(1);
    EXPECT_EQ(sim->appValue(fader), consoleFader);

    EXPECT_EQ(m->unsentEdits().rewrite(), 2);
    EXPECT_TRUE(m->unsentEdits().offered().empty());
    ASSERT_TRUE(runUntil(
        [&] { return sim->appValue(fader) == OSC::Arg::f(newFader) && sim->appValue(name) == OSC::Arg::s(newName); },
        5));
    ASSERT_TRUE(runUntil([&] { return m->writing().isEmpty(); }, 5));
    EXPECT_EQ(m->unconfirmedCount(), 0);
}

TEST_P(LossyLinkSimTest, KeepingTheConsolesValuesWritesNothing)
{
    start(false);
    const QString fader = QStringLiteral("/ch/03/mix/fader");
    const std::optional<OSC::Arg> consoleFader = sim->appValue(fader);
    ASSERT_TRUE(consoleFader);
    const float newFader = consoleFader->floatValue() > 0.5f ? 0.0f : 1.0f;

    relay->cut(true);
    ASSERT_TRUE(m->set(fader, newFader));
    ASSERT_TRUE(runUntil([&] { return m->status() == MixerModel::Status::lost; }, 8));
    relay->cut(false);
    ASSERT_TRUE(runUntil([&] { return !m->unsentEdits().offered().empty(); }, 60));
    m->unsentEdits().keepConsole();
    runFor(2);
    EXPECT_TRUE(m->unsentEdits().offered().empty());
    EXPECT_EQ(sim->appValue(fader), consoleFader);
    EXPECT_EQ(m->box(fader).peek(), consoleFader);
}

TEST_P(LossyLinkSimTest, SixtyPercentLossShowsAPoorLinkUntilItIsGoodAgain)
{
    start(true);
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    EXPECT_FALSE(m->linkPoor());
    runFor(12);
    EXPECT_FALSE(m->linkPoor()) << "a clean link is not poor";

    relay->setLoss(0.6);
    // A fader moved now and then, as at a show.
    int moves = 0;
    const bool poor = runUntil(
        [&] {
            if (steps % 25 == 0)
                m->set(fader, (moves++ % 2) ? 0.4 : 0.6);
            return m->linkPoor();
        },
        20);
    EXPECT_TRUE(poor);
    EXPECT_EQ(m->status(), MixerModel::Status::connected);

    relay->setLoss(0);
    EXPECT_TRUE(runUntil([&] { return !m->linkPoor(); }, 30));
    EXPECT_EQ(m->status(), MixerModel::Status::connected);
}

INSTANTIATE_TEST_SUITE_P(Families, LossyLinkSimTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
