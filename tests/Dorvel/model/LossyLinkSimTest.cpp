// The model over the real link to the simulated console, through a relay
// that drops datagrams, on a driven clock: a write the console does not
// confirm shows as unconfirmed within a second, edits cut off by a lost link
// are named after the reconnect and can be written again, a link that
// loses most answers is shown as poor until it recovers, and after a gap in
// the console's answers the screen shows the console's values again, with
// no held write going to another console that answers in its place.
#include "fx/FXTable.h"
#include "model/MixerModel.h"
#include "osc/UDPSocket.h"
#include "pages/fx/FXParamsPanel.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"
#include "x32/X32Address.h"

#include "ParamNames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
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
    // Forwards to another console from now on.
    void retarget(uint16_t consolePort)
    {
        std::lock_guard l(lock_);
        consolePort_ = consolePort;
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
        uint16_t to;
        {
            std::lock_guard l(lock_);
            to = consolePort_;
        }
        if (!lose())
            back_->send(d, QStringLiteral("127.0.0.1"), to);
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

std::unique_ptr<FakeXAir> console(const char* model, bool meters)
{
    FakeXAir::Options options;
    options.model = QString::fromUtf8(model);
    options.meters = meters;
    FakeXAir::Created created = FakeXAir::create(options);
    EXPECT_TRUE(created.server) << created.errorText.toStdString();
    return std::move(created.server);
}

// Another client of the same console, as a tablet or the desk itself: its
// writes reach the console without passing the relay.
class OtherClient {
public:
    OtherClient() : sock_(UDPSocket::create(0, true, QStringLiteral("other.client"), [](auto&&...) {}).socket) {}
    void write(const FakeXAir& console, const QString& address, const OSC::Arg& value)
    {
        const QString wire = console.profile().isX32() ? X32::wire(address) : address;
        sock_->send(OSC::encode(wire, { value }), QStringLiteral("127.0.0.1"), console.port());
        for (int k = 0; k < 2000 && console.appValue(address) != value; ++k)
            relaySpin(1);
    }

private:
    std::unique_ptr<UDPSocket> sock_;
};

class LossyLinkSimTest : public ::testing::TestWithParam<const char*> {
protected:
    void start(bool meters)
    {
        sim = console(GetParam(), meters);
        ASSERT_TRUE(sim);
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

    // Addresses of the full read where the screen differs from the console.
    QStringList differences(const FakeXAir& console) const
    {
        QStringList out;
        for (const QString& a : m->syncSet()) {
            // The X32's headamp of a channel is answered from its input
            // source, not stored.
            if (a.startsWith(QLatin1String("/-ha/")))
                continue;
            const std::optional<OSC::Arg> held = console.appValue(a);
            const ParamBox* c = m->existingBox(a);
            if (held && (!c || c->peek() != held))
                out << a;
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // What the console was sent besides reads and meter subscriptions.
    static QStringList written(const FakeXAir& console)
    {
        QStringList out;
        for (const QString& a : console.writes())
            if (a != QLatin1String("/meters"))
                out << a;
        return out;
    }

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

// A gap in the console's answers, while another client changes the
// console: once the link is back, the screen shows what the console holds,
// an edit held through the gap reaches the console it was made for, and a
// console answering in the old one's place is read whole and written
// nothing before the user says so.
TEST_P(LossyLinkSimTest, AfterAGapTheScreenShowsTheConsole)
{
    const QString fader = QStringLiteral("/ch/14/mix/fader");
    const QString mute = QStringLiteral("/ch/15/mix/on");
    const QString name = QStringLiteral("/ch/15/config/name");
    const QString edited = QStringLiteral("/ch/03/mix/on");
    // Who answers after the gap: the same console, or another desk of the
    // same model and name with other names, or with the same names and
    // another mix.
    enum class Desk { same, otherNames, otherMix };
    const struct {
        const char* what;
        double cut;
        bool othersChange;
        Desk desk;
        bool edit;
        double within; // seconds after the link's return
    } cases[] = {
        { "2.5 s, another client changed a fader, a mute and a name", 2.5, true, Desk::same, false, 5 },
        { "2.5 s, changed here and there", 2.5, true, Desk::same, true, 5 },
        { "1.2 s, an edit here", 1.2, false, Desk::same, true, 5 },
        { "2.6 s, another console with other names answers", 2.6, false, Desk::otherNames, true, 5 },
        { "2.6 s, another console with another mix answers", 2.6, false, Desk::otherMix, true, 5 },
        { "8 s, shown lost, another client changed", 8.0, true, Desk::same, false, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(false);
        ASSERT_TRUE(differences(*sim).isEmpty()) << differences(*sim).mid(0, 10).join(u' ').toStdString();
        const bool anotherConsole = c.desk != Desk::same;
        std::unique_ptr<FakeXAir> other;
        if (anotherConsole) {
            other = console(GetParam(), false);
            ASSERT_TRUE(other);
            FakeXAir::Values values;
            if (c.desk == Desk::otherNames) {
                for (int ch = 1; ch <= 8; ++ch)
                    values.insert(QStringLiteral("/ch/%1/config/name").arg(ch, 2, 10, QLatin1Char('0')),
                                  OSC::Arg::s(QStringLiteral("Other %1").arg(ch)));
            } else {
                for (const QString& a : m->syncSet()) {
                    if (a.endsWith(QLatin1String("/mix/fader")))
                        values.insert(a, OSC::Arg::f(0.3f));
                    else if (a.startsWith(QLatin1String("/ch/")) && a.endsWith(QLatin1String("/mix/on")))
                        values.insert(a, OSC::Arg::i(0));
                }
            }
            values.insert(edited, OSC::Arg::i(1));
            other->load(values);
        }
        relay->cut(true);
        runFor(0.3);
        if (c.edit) {
            ASSERT_TRUE(m->programmaticWrite(edited, OSC::Arg::i(0)));
        }
        if (c.othersChange) {
            OtherClient tablet;
            tablet.write(*sim, fader, OSC::Arg::f(0.1f));
            tablet.write(*sim, mute, OSC::Arg::i(0));
            tablet.write(*sim, name, OSC::Arg::s(QStringLiteral("BLIP")));
        }
        runFor(c.cut - 0.3);
        if (anotherConsole) {
            sim = std::move(other);
            relay->retarget(sim->port());
        }
        relay->cut(false);
        const int back = steps;
        // The console's values on screen, the edit on the console it was made for.
        const auto settled = [&] {
            return m->status() == MixerModel::Status::connected && differences(*sim).isEmpty()
                && (!c.edit || anotherConsole || sim->appValue(edited) == OSC::Arg::i(0));
        };
        const bool done = runUntil(settled, c.within);
        EXPECT_TRUE(done) << "still differing: " << differences(*sim).mid(0, 8).join(u' ').toStdString();
        RecordProperty(std::string(GetParam()) + " " + c.what, std::to_string((steps - back) * 10) + " ms");
        runFor(1);
        EXPECT_TRUE(differences(*sim).isEmpty());
        if (anotherConsole) {
            EXPECT_EQ(written(*sim), QStringList()) << "a held write reached a console nobody asked to write";
            const std::vector<UnsentEdits::Edit>& offered = m->unsentEdits().offered();
            ASSERT_EQ(offered.size(), 1u);
            EXPECT_EQ(offered[0].address, edited);
            EXPECT_EQ(offered[0].console, OSC::Arg::i(1));
        } else {
            EXPECT_TRUE(m->unsentEdits().offered().empty());
        }
        TearDown();
    }
}

// A console that never answers one address the program reads: asked a
// bounded number of times, then left alone, and the pill stays healthy.
TEST_P(LossyLinkSimTest, AnAddressNeverAnsweredKeepsTheLinkHealthy)
{
    const QString silent = FXTable::par(1, 2);
    start(false);
    sim->setSilent({ silent });
    m->invalidate(silent);
    m->refreshFX(1);
    bool everPoor = false;
    for (int s = 0; s < 60; ++s) {
        // A view showing the slot needs its values all along.
        m->needFX(1);
        runUntil([&] { return m->linkPoor(); }, 1);
        everPoor = everPoor || m->linkPoor();
    }
    EXPECT_FALSE(everPoor);
    EXPECT_EQ(m->status(), MixerModel::Status::connected);
    EXPECT_TRUE(m->unread(silent));
    const int asked = sim->queries(silent);
    EXPECT_GE(asked, 10);
    EXPECT_LE(asked, 10 * MixerModel::unreadRounds);
    // Left alone now.
    runFor(10);
    EXPECT_EQ(sim->queries(silent), asked);
}

// FX parameters the console left unanswered through every try: the FX page
// that shows them has them asked again, and shows them once the console
// answers; with no page and no tool nothing asks.
TEST_P(LossyLinkSimTest, AnFXParameterGivenUpIsShownOnceTheConsoleAnswers)
{
    for (const bool pageShown : { true, false }) {
        SCOPED_TRACE(pageShown ? "FX page shown" : "nothing shows the slot");
        start(false);
        const std::optional<FXType> type = m->fxType(1);
        ASSERT_TRUE(type);
        QSet<QString> params;
        for (int n = 1; n <= int(type->params.size()); ++n)
            params.insert(FXTable::par(1, n));
        const QString first = FXTable::par(1, 1);
        sim->setSilent(params);
        for (const QString& a : params)
            m->invalidate(a);
        m->refreshFX(1);
        ASSERT_TRUE(runUntil([&] { return m->unread(first); }, 10));
        std::unique_ptr<FXParamsPanel> panel;
        if (pageShown) {
            panel = std::make_unique<FXParamsPanel>(*m, 1);
            panel->resize(900, 300);
            panel->show();
        }
        // The console answers again.
        sim->setSilent({});
        runFor(5);
        EXPECT_EQ(m->box(first).peek().has_value(), pageShown);
        if (pageShown) {
            for (const QString& a : params)
                EXPECT_EQ(m->box(a).peek(), sim->appValue(a)) << a.toStdString();
        }
        panel.reset();
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Families, LossyLinkSimTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
