/*
 * Checks what the model lets out to the console and what it records about it. Writes go in through
 * put, set, setInt, toggle and the feedback host, and the tests read the result from the fake
 * link's list of sets and from the address's box. An ordinary write needs a connected console and
 * a value already heard; it then shows in the box at once, leaves in snapped form and opens a run
 * that is open until the console answers. Command addresses skip all of this. Tests that need
 * values to leave unchanged build an X32, which has no grid for the fader.
 */
#include "ModelFixture.h"

#include "console/MixerGrid.h"
#include "feedback/FeedbackHost.h"

#include <cmath>
#include <limits>

namespace {
const QString fader = QStringLiteral("/ch/01/mix/fader");
const QString mute = QStringLiteral("/ch/01/mix/on");
} // namespace

using WriteGate = ModelFixture;

TEST_F(WriteGate, RefusesWhatMustNotGoOut)
{
    // The effect type is loaded together with the parameters, because it decides which kind and
    // range each parameter takes.
    const auto stereoDelay = [](MixerModel& m) {
        m.apply({ { QStringLiteral("/fx/1/type"), OSC::Arg::i(10) },
                  { QStringLiteral("/fx/1/par/01"), OSC::Arg::f(0.5f) },
                  { QStringLiteral("/fx/1/par/02"), OSC::Arg::f(0.5f) },
                  { QStringLiteral("/fx/1/par/04"), OSC::Arg::i(1) } });
    };
    struct Case {
        const char* name;
        // Runs on the freshly built model after the fader has been seeded, and sets up the one
        // condition that the case is about.
        std::function<void(MixerModel&)> prepare;
        QString address;
        OSC::Arg value;
    };
    // Cases about a wrong kind or range first let a valid value be heard at their address, so that
    // the refusal comes from the new value and not from an address still unheard. The same-value
    // case relies on the fader's seed of 0.25.
    const Case cases[] = {
        { "no value heard yet", [](MixerModel&) {}, QStringLiteral("/ch/02/mix/fader"), OSC::Arg::f(0.5f) },
        { "same value", [](MixerModel&) {}, fader, OSC::Arg::f(0.25f) },
        { "not connected", [](MixerModel& m) { m.handleStatus(MixerModel::Status::lost, std::nullopt); }, fader,
          OSC::Arg::f(0.5f) },
        { "scene loading", [](MixerModel& m) { m.beginBulkLoad(QStringLiteral("씬 불러오기")); }, fader,
          OSC::Arg::f(0.5f) },
        { "not a number", [](MixerModel&) {}, fader, OSC::Arg::f(std::numeric_limits<float>::quiet_NaN()) },
        // Values of another kind than their address's, as a broken console
        // may have answered them: refused whoever writes them.
        { "a text on a level", [](MixerModel&) {}, fader, OSC::Arg::s(QStringLiteral("NaN")) },
        { "a level above full", [](MixerModel&) {}, fader, OSC::Arg::f(1e30f) },
        { "a huge switch", [](MixerModel& m) { m.apply({ { mute, OSC::Arg::i(1) } }); }, mute, OSC::Arg::f(1e30f) },
        { "a negative choice",
          [](MixerModel& m) { m.apply({ { QStringLiteral("/ch/01/eq/1/type"), OSC::Arg::i(2) } }); },
          QStringLiteral("/ch/01/eq/1/type"), OSC::Arg::f(-5.0f) },
        { "a text on a threshold",
          [](MixerModel& m) { m.apply({ { QStringLiteral("/ch/01/dyn/thr"), OSC::Arg::f(0.5f) } }); },
          QStringLiteral("/ch/01/dyn/thr"), OSC::Arg::s(QStringLiteral("loud")) },
        // Effect parameters of the stereo delay: a float 0…1 where the
        // parameter is continuous, an index in its list where it is a choice.
        { "an integer on a continuous effect parameter", stereoDelay, QStringLiteral("/fx/1/par/01"),
          OSC::Arg::i(2147483647) },
        { "a negative integer on a continuous effect parameter", stereoDelay, QStringLiteral("/fx/1/par/02"),
          OSC::Arg::i(-7) },
        { "an index past an effect parameter's list", stereoDelay, QStringLiteral("/fx/1/par/04"), OSC::Arg::i(9) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        seed(fader, OSC::Arg::f(0.25f));
        advance(1);
        c.prepare(*m);
        // Remembered before the attempt, because a refused write must leave no trace: nothing
        // sent, the touch time unchanged, no run opened and no re-query planned.
        const double touched = m->box(c.address).touched;
        EXPECT_FALSE(m->put(c.address, c.value));
        EXPECT_TRUE(log.sets.empty());
        EXPECT_EQ(m->box(c.address).touched, touched);
        EXPECT_FALSE(m->box(c.address).writing());
        EXPECT_TRUE(m->requery().isEmpty());
    }
}

TEST_F(WriteGate, EffectParametersGoOutInTheKindOfTheirSlotsType)
{
    m->apply({ { QStringLiteral("/fx/1/type"), OSC::Arg::i(10) },
               { QStringLiteral("/fx/1/par/01"), OSC::Arg::f(0.5f) },
               { QStringLiteral("/fx/1/par/04"), OSC::Arg::i(1) } });
    advance(1);
    // Index 8 passes here while 9 is refused as past the list, so 8 is the last valid choice of
    // this parameter.
    EXPECT_TRUE(m->put(QStringLiteral("/fx/1/par/04"), OSC::Arg::i(8)));
    EXPECT_TRUE(m->put(QStringLiteral("/fx/1/par/01"), OSC::Arg::f(0.75f)));
    ASSERT_EQ(log.sets.size(), 2u);
    // The choice leaves as an integer; it is not turned into a float.
    EXPECT_EQ(log.sets[0].second, OSC::Arg::i(8));
}

TEST_F(WriteGate, CommandAddressesAlwaysGoOutAndOpenNoRun)
{
    const QString load = QStringLiteral("/-snap/load");
    EXPECT_TRUE(m->put(load, OSC::Arg::i(3)));
    // The same number goes out a second time although nothing changed and no value was ever heard,
    // since a command asks for an action and holds no state. For the same reason there is no
    // answer to wait for and no re-query.
    EXPECT_TRUE(m->put(load, OSC::Arg::i(3)));
    ASSERT_EQ(log.sets.size(), 2u);
    EXPECT_FALSE(m->box(load).writing());
    EXPECT_TRUE(m->writing().isEmpty());
    EXPECT_TRUE(m->requery().isEmpty());
}

TEST_F(WriteGate, X32IconRange)
{
    build(QStringLiteral("X32"));
    const QString icon = QStringLiteral("/ch/01/config/icon");
    seed(icon, OSC::Arg::i(1));
    advance(1);
    // The icon range is 1 to 74 with both ends included: 75 and 0 are refused and 74 passes. The
    // float 3.0 lies inside the range but is refused for its kind.
    EXPECT_FALSE(m->put(icon, OSC::Arg::i(75)));
    EXPECT_FALSE(m->put(icon, OSC::Arg::f(3.0f)));
    EXPECT_FALSE(m->put(icon, OSC::Arg::i(0)));
    EXPECT_TRUE(log.sets.empty());
    EXPECT_TRUE(m->put(icon, OSC::Arg::i(74)));
    EXPECT_EQ(log.sets.size(), 1u);
}

TEST_F(WriteGate, ShowsValueAtOnceAndSendsTheSnappedOne)
{
    seed(fader, OSC::Arg::f(0.25f));
    advance(1);
    const OSC::Arg wanted = OSC::Arg::f(0.50049f);
    const OSC::Arg snapped = MixerGrid::snap(wanted, fader, m->profile());
    // If the value already lay on a grid step, the checks below could not tell the wanted value
    // from the sent one.
    ASSERT_NE(snapped, wanted) << "the fader needs a grid for this test";
    EXPECT_TRUE(m->put(fader, wanted));
    // The box shows exactly what was asked for, while the link and the box's record of the write
    // hold the snapped value.
    EXPECT_EQ(*m->box(fader).peek(), wanted);
    ASSERT_EQ(log.sets.size(), 1u);
    EXPECT_EQ(log.sets[0].second, snapped);
    EXPECT_EQ(*m->box(fader).wrote, snapped);
    EXPECT_TRUE(m->writing().contains(fader));
    // The clock has not moved since the put, so the re-query is due exactly 0.26 s after the
    // write.
    EXPECT_DOUBLE_EQ(m->requery().value(fader), clock.now() + 0.26);
}

TEST_F(WriteGate, RunKeepsBeforeAndListsDistinctSuccessiveValues)
{
    build(QStringLiteral("X32")); // no grid: values go out unchanged
    seed(fader, OSC::Arg::f(0.2f));
    advance(1);
    m->put(fader, OSC::Arg::f(0.6f));
    m->put(fader, OSC::Arg::f(0.7f));
    m->put(fader, OSC::Arg::f(0.6f));
    // The reference is kept across the later puts, which go on filling the same box.
    const ParamBox& c = *m->existingBox(fader);
    // The run keeps the value from before its first write, 0.2, however many writes follow.
    EXPECT_EQ(*c.before, OSC::Arg::f(0.2f));
    ASSERT_EQ(c.sent.size(), 3u);
    EXPECT_EQ(c.sent[0], OSC::Arg::f(0.6f));
    EXPECT_EQ(c.sent[1], OSC::Arg::f(0.7f));
    // 0.6 is listed again because only a repeat of the directly preceding value is left out.
    EXPECT_EQ(c.sent[2], OSC::Arg::f(0.6f));

    for (int k = 0; k < 70; ++k)
        m->put(fader, OSC::Arg::f(0.001f * float(k + 1)));
    // 3 + 70 writes make 73 values and the list holds 64, so the oldest nine drop out: the first
    // three and 0.001 to 0.006. That leaves 0.007 in front and 0.07 at the back.
    EXPECT_EQ(c.sent.size(), 64u);
    EXPECT_EQ(c.sent.back(), OSC::Arg::f(0.07f));
    EXPECT_EQ(c.sent.front(), OSC::Arg::f(0.007f));
}

TEST_F(WriteGate, TwoWritesSnappingToOneStepAddOneElement)
{
    seed(fader, OSC::Arg::f(0.0f));
    advance(1);
    m->put(fader, OSC::Arg::f(0.50001f));
    m->put(fader, OSC::Arg::f(0.50002f));
    // Both values land on the same grid step, so the second one sends nothing new and the run does
    // not grow.
    EXPECT_EQ(m->existingBox(fader)->sent.size(), 1u);
}

TEST_F(WriteGate, ToggleAndIntegerWrites)
{
    struct Case {
        const char* name;
        std::optional<OSC::Arg> start;
        int32_t expected;
    };
    // A number other than zero counts as on, so 3 toggles to 0. A text is not a number and counts
    // as off, so it toggles to 1.
    const Case cases[] = {
        { "on goes off", OSC::Arg::i(3), 0 },
        { "off goes on", OSC::Arg::i(0), 1 },
        { "text goes on", OSC::Arg::s(QStringLiteral("x")), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        seed(mute, *c.start);
        advance(1);
        EXPECT_TRUE(m->toggle(mute));
        ASSERT_EQ(log.sets.size(), 1u);
        EXPECT_EQ(log.sets[0].second, OSC::Arg::i(c.expected));
    }
    build();
    seed(mute, OSC::Arg::i(0));
    // 2^40 does not fit the 32-bit integer of the protocol and is refused.
    EXPECT_FALSE(m->setInt(mute, int64_t(1) << 40));
    EXPECT_FALSE(m->set(fader, std::nan("")));
    EXPECT_TRUE(log.sets.empty());
}

TEST_F(WriteGate, SetClampsToTheUnitRange)
{
    build(QStringLiteral("X32"));
    seed(fader, OSC::Arg::f(0.5f));
    advance(1);
    // Unlike put, which refuses a level above full, set brings the number into 0 to 1 first: 7.0
    // leaves as 1.0 and -3.0 as 0.0.
    m->set(fader, 7.0);
    m->set(fader, -3.0);
    ASSERT_EQ(log.sets.size(), 2u);
    EXPECT_EQ(log.sets[0].second, OSC::Arg::f(1.0f));
    EXPECT_EQ(log.sets[1].second, OSC::Arg::f(0.0f));
}

TEST_F(WriteGate, BulkLoadOnlyWhileConnected)
{
    int hooks = 0;
    m->addBulkLoadAction([&](const QString&) { ++hooks; });
    m->handleStatus(MixerModel::Status::syncing, std::nullopt);
    const int64_t epoch = m->transferEpoch();
    // While still syncing the call has no effect: the transfer epoch stays the same and the hook
    // does not run.
    m->beginBulkLoad(QStringLiteral("씬 불러오기"));
    EXPECT_EQ(m->transferEpoch(), epoch);
    EXPECT_EQ(hooks, 0);
    m->handleStatus(MixerModel::Status::connected, std::nullopt);
    m->beginBulkLoad(QStringLiteral("씬 불러오기"));
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(m->sceneLoading());
    // A scene load that has begun blocks writes even though the console is connected.
    EXPECT_FALSE(m->canWrite());
}

TEST_F(WriteGate, FeedbackHostWritesAreProgramWritesNotHandEdits)
{
    // Counts the two hooks by which the model tells its log who is writing: one for the program,
    // one for the user's hand.
    struct CountingLog : ManualEditLog {
        int programmatic = 0;
        int manual = 0;
        void programmaticWrite(const QString&) override { ++programmatic; }
        void willWrite(const QString&, const OSC::Arg&) override { ++manual; }
    };
    auto counting = std::make_unique<CountingLog>();
    // The log's ownership moves into the options and on into the model, so this plain pointer is
    // good only while the model lives.
    CountingLog* logPtr = counting.get();
    auto port = std::make_unique<FakeLinkPort>(&log);
    MixerModel::Options o;
    o.clock = &clock;
    o.link = std::move(port);
    // Without timers, time passes only when the test moves its clock.
    o.timers = false;
    o.manualEdits = std::move(counting);
    MixerModel model(std::move(o));
    MixerInfo info { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"), QString() };
    model.handleStatus(MixerModel::Status::syncing, info);
    model.handleStatus(MixerModel::Status::connected, info);
    const QString gain = QStringLiteral("/bus/01/eq/1/g");
    model.apply({ { gain, OSC::Arg::f(0.5f) } });
    clock.advance(1);

    // The feedback host clamps like set does, so 1.7 is held as 1.0, and the log hears of a
    // program write only.
    model.feedbackHost().set(gain, 1.7);
    EXPECT_EQ(logPtr->programmatic, 1);
    EXPECT_EQ(logPtr->manual, 0);
    EXPECT_EQ(*model.box(gain).peek(), OSC::Arg::f(1.0f));
    model.feedbackHost().write(gain, OSC::Arg::f(0.25f));
    EXPECT_EQ(logPtr->programmatic, 2);
    // The same address written through the model itself counts as a hand edit.
    model.set(gain, 0.75);
    EXPECT_EQ(logPtr->manual, 1);
}
