// The model over the real link to the simulated console, through a relay
// that drops datagrams, on a driven clock: a write the console does not
// confirm shows as unconfirmed within a second, edits cut off by a lost link
// are named after the reconnect and can be written again, a link that
// loses most answers is shown as poor until it recovers, and after a gap in
// the console's answers the screen shows the console's values again, with
// no held write going to another console that answers in its place.
#include "console/Human.h"
#include "fx/FXTable.h"
#include "link/LinkReader.h"
#include "model/MixerModel.h"
#include "observation/Observation.h"
#include "osc/UDPSocket.h"
#include "pages/fx/FXParamsPanel.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"
#include "x32/X32Address.h"

#include "LossyRelay.h"
#include "ParamNames.h"
#include "SimSync.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace {

// The console's subscriptions run out by the driven clock, as a real
// console's do by its own.
std::unique_ptr<FakeXAir> console(const char* model, bool meters, const Clock* clock = nullptr,
                                  std::optional<QString> name = std::nullopt)
{
    FakeXAir::Options options;
    options.model = QString::fromUtf8(model);
    options.meters = meters;
    options.clock = clock;
    options.name = std::move(name);
    FakeXAir::Created created = FakeXAir::create(options);
    EXPECT_TRUE(created.server) << created.errorText.toStdString();
    return std::move(created.server);
}

class LossyLinkSimTest : public ::testing::TestWithParam<const char*> {
protected:
    void start(bool meters)
    {
        sim = console(GetParam(), meters, &clock);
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
        countFromHere();
        ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(relay->port()), false));
        ASSERT_TRUE(runUntil([&] { return m->status() == MixerModel::Status::connected && m->missing().isEmpty(); },
                             60))
            << "status " << modelStatusName(m->status());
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
        const FakeXAir::Values all = console.allValues();
        const bool x32 = console.profile().isX32();
        for (const QString& a : m->syncSet()) {
            // The X32's headamp of a channel is answered from its input
            // source, not stored.
            if (a.startsWith(QLatin1String("/-ha/")))
                continue;
            const auto it = all.constFind(x32 ? X32::wire(a) : a);
            const std::optional<OSC::Arg> held = it == all.constEnd() ? std::nullopt : std::optional<OSC::Arg>(*it);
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
        awaitDelivery();
        relaySpin(1);
        if (++steps % 25 == 0)
            m->tickHousekeeping();
        everLeftConnected = everLeftConnected || m->status() != MixerModel::Status::connected;
        if (m->requeryArmed() <= clock.now())
            m->fireRequery();
        m->runFollowUps();
    }
    // Driven time moves on only once what was sent has arrived: on a busy
    // machine a datagram still on its way would otherwise read as the
    // console's silence. Each hop's counts agree when nothing is in flight
    // (the console's since it took over, for one that replaced another).
    struct Counts {
        uint64_t linkSent, linkHeard, fromProgram, toProgram, toConsole, fromConsole, consoleHeard, consoleSent,
            tabletSent, tabletHeard;
    };
    Counts counts() const
    {
        const UDPSocket& l = static_cast<XAirLinkPort*>(m->link())->link().socket();
        return { l.sentCount(),
                 l.handledCount(),
                 relay->programSide().handledCount(),
                 relay->programSide().sentCount(),
                 relay->consoleSide().sentCount(),
                 relay->consoleSide().handledCount(),
                 sim->socket().handledCount(),
                 sim->socket().sentCount(),
                 tablet.socket().sentCount(),
                 tablet.socket().handledCount() };
    }
    // Counts from here on are the console's: after start() and after a swap.
    void countFromHere() { base = counts(); }
    bool delivered() const
    {
        const Counts c = counts();
        return c.linkSent == c.fromProgram && c.toProgram == c.linkHeard
            && c.consoleHeard - base.consoleHeard
            == (c.toConsole - base.toConsole) + (c.tabletSent - base.tabletSent)
            && c.consoleSent - base.consoleSent
            == (c.fromConsole - base.fromConsole) + (c.tabletHeard - base.tabletHeard);
    }
    void awaitDelivery()
    {
        // Bounded: a datagram the system dropped is given up after a while,
        // and counting starts afresh.
        for (int k = 0; k < 2000; ++k) {
            if (delivered())
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        countFromHere();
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
    // Another client of the console, as a tablet or the desk itself.
    OtherClient tablet;
    Counts base {};
    std::unique_ptr<MixerModel> m;
    int steps = 0;
    bool everLeftConnected = false;
};

// What a page shows: the faces of channels 1–16 and the main mix, watched
// as a view on screen watches them.
class Screen {
public:
    explicit Screen(MixerModel& m)
    {
        for (int ch = 1; ch <= 16; ++ch) {
            const QString base = QStringLiteral("/ch/%1").arg(ch, 2, 10, QLatin1Char('0'));
            for (const char* suffix : { "/mix/fader", "/mix/on", "/config/name", "/config/color" })
                addresses << base + QLatin1String(suffix);
        }
        addresses << QStringLiteral("/lr/mix/fader") << QStringLiteral("/lr/mix/on");
        ObservationScope scope(tracker_);
        for (const QString& a : std::as_const(addresses))
            m.box(a).v();
    }
    QStringList addresses;

private:
    QObject owner_;
    ObservationTracker tracker_ { &owner_, [] {} };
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
// an edit held through the gap reaches the console it was made for, a
// console answering in the old one's place (another name) is read whole and
// written nothing before the user says so, and the same console after a
// scene recalled on the desk is read again without blanking, the held edit
// whose address the recall changed offered beside the console's value.
TEST_P(LossyLinkSimTest, AfterAGapTheScreenShowsTheConsole)
{
    const QString fader = QStringLiteral("/ch/14/mix/fader");
    const QString mute = QStringLiteral("/ch/15/mix/on");
    const QString name = QStringLiteral("/ch/15/config/name");
    // Who answers after the gap: the same console, another desk of the same
    // model under another name, or the same console (same name, model and
    // firmware) with another mix recalled.
    enum class Desk { same, otherName, recalled };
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
        { "2.6 s, another console under another name answers", 2.6, false, Desk::otherName, true, 5 },
        { "2.6 s, a scene recalled on the desk changed the edited fader", 2.6, false, Desk::recalled, true, 5 },
        { "8 s, shown lost, another client changed", 8.0, true, Desk::same, false, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(false);
        everLeftConnected = false;
        ASSERT_TRUE(differences(*sim).isEmpty()) << differences(*sim).mid(0, 10).join(u' ').toStdString();
        const bool anotherConsole = c.desk == Desk::otherName;
        const QString edited = c.desk == Desk::recalled ? QStringLiteral("/ch/03/mix/fader") : QStringLiteral("/ch/03/mix/on");
        const OSC::Arg mine = c.desk == Desk::recalled ? OSC::Arg::f(0.9f) : OSC::Arg::i(0);
        std::unique_ptr<FakeXAir> other;
        if (c.desk != Desk::same) {
            other = console(GetParam(), false, &clock,
                            anotherConsole ? std::optional<QString>(QStringLiteral("OTHER DESK")) : std::nullopt);
            ASSERT_TRUE(other);
            FakeXAir::Values values;
            for (const QString& a : m->syncSet()) {
                if (a.endsWith(QLatin1String("/mix/fader")))
                    values.insert(a, OSC::Arg::f(0.3f));
                else if (a.startsWith(QLatin1String("/ch/")) && a.endsWith(QLatin1String("/mix/on")))
                    values.insert(a, OSC::Arg::i(0));
            }
            if (c.desk == Desk::otherName)
                values.insert(edited, OSC::Arg::i(1));
            other->load(values);
        }
        relay->cut(true);
        runFor(0.3);
        if (c.edit) {
            ASSERT_TRUE(m->programmaticWrite(edited, mine));
        }
        if (c.othersChange) {
            tablet.write(*sim, fader, OSC::Arg::f(0.1f));
            tablet.write(*sim, mute, OSC::Arg::i(0));
            tablet.write(*sim, name, OSC::Arg::s(QStringLiteral("BLIP")));
        }
        runFor(c.cut - 0.3);
        if (other) {
            sim = std::move(other);
            relay->retarget(sim->port());
            countFromHere();
        }
        relay->cut(false);
        const int back = steps;
        // The console's values on screen, the edit on the console it was made for.
        const auto settled = [&] {
            return m->status() == MixerModel::Status::connected && differences(*sim).isEmpty()
                && (!c.edit || c.desk != Desk::same || sim->appValue(edited) == mine);
        };
        const bool done = runUntil(settled, c.within);
        EXPECT_TRUE(done) << "still differing: " << differences(*sim).mid(0, 8).join(u' ').toStdString();
        RecordProperty(std::string(GetParam()) + " " + c.what, std::to_string((steps - back) * 10) + " ms");
        runFor(1);
        EXPECT_TRUE(differences(*sim).isEmpty());
        // Only another console, or a long loss, ends the connection.
        EXPECT_EQ(everLeftConnected, anotherConsole || c.cut > XAirLink::silenceAfter + 5);
        if (c.desk != Desk::same) {
            EXPECT_EQ(written(*sim), QStringList()) << "a held write overwrote what the console holds now";
            const std::vector<UnsentEdits::Edit>& offered = m->unsentEdits().offered();
            ASSERT_EQ(offered.size(), 1u);
            EXPECT_EQ(offered[0].address, edited);
            // The fader's value as the console's steps hold it.
            EXPECT_EQ(Human::describe(edited, offered[0].wrote, {}, m->profile()),
                      Human::describe(edited, mine, {}, m->profile()));
            EXPECT_EQ(offered[0].console, sim->appValue(edited));
        } else {
            EXPECT_TRUE(m->unsentEdits().offered().empty());
        }
        TearDown();
    }
}

// Cuts of every length at every phase of the keep-alive and the renewal,
// while another client changes what is on screen (or a scene's worth of
// the console changes with no notice at all): the screen equals the
// console within 3 s of the return, the link stays connected (nothing
// blanked, undo kept), an edit held through the cut reaches the console,
// and the subscription is alive after it, so a change made a few seconds
// after the return, where no re-read is due, shows within a second.
TEST_P(LossyLinkSimTest, EveryCutIsHealedOnScreenAndTheSubscriptionLives)
{
    enum class Change { faces, fourNames, scene };
    const double cuts[] = { 0.3, 0.5, 0.8, 1.2, 1.8, 2.5 };
    start(false);
    everLeftConnected = false;
    Screen screen(*m);
    // An edit made as the cut begins, before it is noticed: sent into it.
    const QString edited = QStringLiteral("/ch/03/mix/fader");
    // Far down the background's order: only a change notice brings it soon.
    QString deep;
    const QStringList order = LinkReader::readingOrder(m->profile(), Strip::ch(1));
    for (qsizetype k = order.size() - 1; k >= 0 && deep.isEmpty(); --k) {
        const std::optional<OSC::Arg> v = sim->appValue(order[k]);
        if ((order[k].endsWith(QLatin1String("/g")) || order[k].endsWith(QLatin1String("/level"))) && v
            && v->isFloat())
            deep = order[k];
    }
    ASSERT_FALSE(deep.isEmpty());
    const auto screenDiffers = [&] {
        QStringList out;
        for (const QString& a : std::as_const(screen.addresses))
            if (m->box(a).peek() != sim->appValue(a))
                out << a;
        return out;
    };
    runFor(1);
    ASSERT_TRUE(screenDiffers().isEmpty());
    int round = 0;
    for (const Change change : { Change::faces, Change::fourNames, Change::scene }) {
        for (const double cut : cuts) {
            ++round;
            const std::string what = std::string(change == Change::faces ? "a fader, a mute and a name"
                                                 : change == Change::fourNames ? "four names"
                                                                               : "a scene's worth, no notices")
                + ", cut " + std::to_string(cut) + " s";
            SCOPED_TRACE(what);
            // Phases spread over the 3 s renewal and the 2 s keep-alive.
            runFor(0.37 * double(round % 8));
            const bool edit = round % 2 == 0;
            const OSC::Arg mine = OSC::Arg::f(float(round) / 20.0f);
            relay->cut(true);
            runFor(std::min(0.2, cut / 2));
            if (edit) {
                ASSERT_TRUE(m->programmaticWrite(edited, mine));
            }
            const auto text = [&](int n) { return OSC::Arg::s(QStringLiteral("R%1-%2").arg(round).arg(n)); };
            if (change == Change::faces) {
                tablet.write(*sim, QStringLiteral("/ch/14/mix/fader"), OSC::Arg::f(float(round % 10) / 10.0f));
                tablet.write(*sim, QStringLiteral("/ch/15/mix/on"), OSC::Arg::i(round % 2));
                tablet.write(*sim, QStringLiteral("/ch/15/config/name"), text(15));
            } else if (change == Change::fourNames) {
                for (int ch = 1; ch <= 4; ++ch)
                    tablet.write(*sim, QStringLiteral("/ch/0%1/config/name").arg(ch), text(ch));
            } else {
                FakeXAir::Values scene;
                for (int ch = 1; ch <= 16; ++ch) {
                    const QString base = QStringLiteral("/ch/%1").arg(ch, 2, 10, QLatin1Char('0'));
                    scene.insert(base + QLatin1String("/mix/fader"), OSC::Arg::f(float((ch + round) % 10) / 10.0f));
                    scene.insert(base + QLatin1String("/mix/on"), OSC::Arg::i((ch + round) % 2));
                    scene.insert(base + QLatin1String("/config/name"), text(ch));
                }
                scene.remove(edited);
                sim->load(scene);
            }
            runFor(cut - std::min(0.2, cut / 2));
            relay->cut(false);
            const int back = steps;
            const auto landed = [&] {
                return !edit || (m->writing().isEmpty() && sim->appValue(edited) == m->box(edited).peek());
            };
            const bool healed = runUntil([&] { return screenDiffers().isEmpty() && landed(); }, 3);
            EXPECT_TRUE(healed) << "still differing: " << screenDiffers().join(u' ').toStdString()
                                << (landed() ? "" : " (the held edit not written)");
            RecordProperty(std::string(GetParam()) + " " + what, std::to_string((steps - back) * 10) + " ms");
            EXPECT_FALSE(everLeftConnected) << "the cut blanked the screen";
            EXPECT_TRUE(m->unsentEdits().offered().empty());

            // Some seconds after the return another client changes what no
            // re-read is due for.
            runFor(1.0 + double(round % 6));
            const float was = sim->appValue(deep)->floatValue();
            tablet.write(*sim, deep, OSC::Arg::f(was > 0.5f ? 0.25f : 0.75f));
            EXPECT_TRUE(runUntil([&] { return m->box(deep).peek() == sim->appValue(deep); }, 1))
                << deep.toStdString() << ": the subscription lapsed";
        }
    }
}

// A console that never answers one address the program reads: asked a few
// times at once, then now and then while something needs it, left alone
// once nothing does, and the pill stays healthy all along.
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
    EXPECT_LE(asked, 10 * (MixerModel::unreadRounds + int(60 / MixerModel::unreadRetry) + 1));
    // Left alone once the round asked last is over.
    runFor(4);
    const int last = sim->queries(silent);
    runFor(10);
    EXPECT_EQ(sim->queries(silent), last);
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
        // The console answers again: shown within 3 s.
        sim->setSilent({});
        runFor(3);
        EXPECT_EQ(m->box(first).peek().has_value(), pageShown);
        if (pageShown) {
            for (const QString& a : params)
                EXPECT_EQ(m->box(a).peek(), sim->appValue(a)) << a.toStdString();
        }
        panel.reset();
        TearDown();
    }
}

// A mute released during a short cut, before or after the silence is
// noticed: the console, read again, still holds the mute, and a release is
// never sent over it. It is not dropped without a word either: it is
// offered beside the console's value, and sent only when the user says so.
// Released by another client meanwhile, there is nothing to offer.
TEST_P(LossyLinkSimTest, AMuteReleasedInAShortCutIsOfferedNeitherSentNorDropped)
{
    start(false);
    const QString on = QStringLiteral("/ch/12/mix/on");
    everLeftConnected = false;
    runFor(1);
    const auto muteAgain = [&] {
        m->unsentEdits().keepConsole();
        if (m->box(on).peek() != OSC::Arg::i(0)) {
            EXPECT_TRUE(m->put(on, OSC::Arg::i(0)));
        }
        EXPECT_TRUE(runUntil([&] { return sim->appValue(on) == OSC::Arg::i(0) && m->writing().isEmpty(); }, 3));
        runFor(1.5);
    };
    struct Case {
        double at;           // seconds into a 1.6 s cut
        bool otherReleases;  // another client releases it meanwhile
    };
    for (const Case c : { Case { 0.1, false }, Case { 0.45, false }, Case { 0.9, false }, Case { 1.3, false },
                          Case { 0.9, true } }) {
        SCOPED_TRACE("released " + std::to_string(c.at) + " s into the cut"
                     + (c.otherReleases ? ", and by another client" : ""));
        muteAgain();
        relay->cut(true);
        runFor(c.at);
        ASSERT_TRUE(m->put(on, OSC::Arg::i(1)));
        if (c.otherReleases)
            tablet.write(*sim, on, OSC::Arg::i(1));
        runFor(1.6 - c.at);
        relay->cut(false);
        runFor(4);
        EXPECT_FALSE(everLeftConnected);
        if (c.otherReleases) {
            EXPECT_EQ(sim->appValue(on), OSC::Arg::i(1));
            EXPECT_EQ(m->box(on).peek(), OSC::Arg::i(1));
            EXPECT_TRUE(m->unsentEdits().offered().empty());
            continue;
        }
        EXPECT_EQ(sim->appValue(on), OSC::Arg::i(0)) << "sent over the console's mute";
        EXPECT_EQ(m->box(on).peek(), OSC::Arg::i(0));
        ASSERT_EQ(m->unsentEdits().offered().size(), 1u) << "dropped without a word";
        const UnsentEdits::Edit& offered = m->unsentEdits().offered().front();
        EXPECT_EQ(offered.address, on);
        EXPECT_EQ(offered.wrote, OSC::Arg::i(1));
        EXPECT_EQ(offered.console, OSC::Arg::i(0));
        EXPECT_EQ(m->unsentEdits().rewrite(), 1);
        EXPECT_TRUE(runUntil([&] { return sim->appValue(on) == OSC::Arg::i(1) && m->box(on).peek() == OSC::Arg::i(1); },
                             3));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, LossyLinkSimTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
