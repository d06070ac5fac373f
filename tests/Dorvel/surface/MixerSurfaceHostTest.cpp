// The mixer model as the X-Touch driver's host: the requirements that have
// bodies of their own.
#include "Dorvel/model/RecordingModel.h"

#include "console/MixerGrid.h"
#include "surface/MixerSurfaceHost.h"

namespace {

using MixerSurfaceHostTest = RecordingModel;
using Slots = std::vector<std::optional<Strip>>;

// Both ends of the page order are tried: a step past `meter` or before `mixer` stays on that page,
// however large the step. The middle rows show ordinary steps, with `eq` directly after `gate`.
TEST_F(MixerSurfaceHostTest, PageStepsAreClampedAndWaitForAnOpenSheet)
{
    MixerSurfaceHost& host = *new MixerSurfaceHost(*m); // a child of the model
    struct Case {
        Page from;
        int delta;
        Page to;
    };
    const Case cases[] = {
        {Page::meter, 1, Page::meter},
        {Page::mixer, -1, Page::mixer},
        {Page::eq, 3, Page::main},
        {Page::channel, -20, Page::mixer},
        {Page::gate, 1, Page::eq},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Pages::rawValue(c.from).toStdString() + " " + std::to_string(c.delta));
        m->setPage(c.from);
        host.surfaceChangePage(c.delta);
        EXPECT_EQ(m->page(), c.to);
    }
    // From `eq` a step of one would normally move on, since `eq` is not the last page, so staying
    // there shows that the open sheet holds the step back.
    m->setPage(Page::eq);
    m->setSheet(MixerModel::Sheet::scenes);
    host.surfaceChangePage(1);
    EXPECT_EQ(m->page(), Page::eq);
}

// The list a user picked is filtered to what the console has, then padded to whole banks. No list
// (`nullopt`) and an empty list are different answers, and both are checked.
TEST_F(MixerSurfaceHostTest, WorkspaceBankGivesUsableChannelsInBanksOfEight)
{
    MixerSurfaceHost& host = *new MixerSurfaceHost(*m); // a child of the model
    std::vector<Strip> ten;
    for (int n = 1; n <= 10; ++n)
        ten.push_back(Strip::ch(n));
    // Main strips and a channel the XR18 lacks are left out.
    std::vector<Strip> channels = {Strip::lr(), Strip::ch(40)};
    // The two unusable strips stand in front, so a filter that left gaps for them would shift
    // channel 1 out of the first slot.
    channels.insert(channels.end(), ten.begin(), ten.end());
    m->setWorkspaceChannels(channels);
    EXPECT_EQ(host.surfaceStrips(), std::nullopt) << "the workspace bank is off";

    m->setWorkspaceBank(true);
    Slots expected(ten.begin(), ten.end());
    // Ten channels need two banks of eight: 16 slots, of which the last six are empty.
    expected.resize(16);
    EXPECT_EQ(host.surfaceStrips(), expected);

    build(QStringLiteral("X32"));
    MixerSurfaceHost& x32 = *new MixerSurfaceHost(*m);
    m->setWorkspaceBank(true);
    m->setWorkspaceChannels({Strip::lr(), Strip::mono()});
    EXPECT_EQ(x32.surfaceStrips(), Slots{}) << "only main strips: an empty list, not none";
    // With the bank still on but no channels chosen there is no workspace list at all, unlike the
    // list above whose strips were all unusable.
    m->setWorkspaceChannels({});
    EXPECT_EQ(x32.surfaceStrips(), std::nullopt);
}

// The control offered depends on what the console has sent so far, so each row lists what is heard
// before the question is asked.
TEST_F(MixerSurfaceHostTest, GainComesFromTheHeadampElseAKnownX32Trim)
{
    const auto trimOf = [](const Strip& s) { return s.base() + QStringLiteral("/preamp/trim"); };
    struct Case {
        const char* model;
        QString routing; // the headamp routing heard first, if any
        // The index as the console sends it, which each model maps to a headamp in its own way: 4
        // gives /headamp/05 on the XR18, 16 gives /headamp/17 on the X32, and 8 gives /headamp/17
        // on the XR16.
        int source;
        Strip strip;
        bool trimHeard;
        std::optional<SurfaceHost::GainControl> gain;
    };
    const Case cases[] = {
        {"XR16", QStringLiteral("/ch/01/config/insrc"), 8, Strip::ch(1), false,
         SurfaceHost::GainControl{QStringLiteral("/headamp/17/gain"), -12, 20}},
        {"XR18", QStringLiteral("/ch/01/config/insrc"), 4, Strip::ch(1), false,
         SurfaceHost::GainControl{QStringLiteral("/headamp/05/gain"), -12, 60}},
        {"X32", QStringLiteral("/-ha/00/index"), 16, Strip::ch(1), false,
         SurfaceHost::GainControl{QStringLiteral("/headamp/17/gain"), -12, 60}},
        // No headamp: the trim, once an X32 has sent it; never on an X Air.
        {"X32", QString(), 0, Strip::fxrtn(1), true,
         SurfaceHost::GainControl{trimOf(Strip::fxrtn(1)), -18, 18}},
        {"X32", QString(), 0, Strip::fxrtn(1), false, std::nullopt},
        {"XR18", QString(), 0, Strip::fxrtn(1), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.strip.base().toStdString());
        // Every row needs a model that has heard nothing yet: the fifth row expects no gain for
        // the same strip whose trim the fourth row has just heard.
        build(QString::fromUtf8(c.model));
        MixerSurfaceHost& host = *new MixerSurfaceHost(*m); // a child of the model
        if (!c.routing.isEmpty())
            hear(c.routing, OSC::Arg::i(c.source));
        // That the trim was heard is what counts; its value does not appear in the expected
        // control.
        if (c.trimHeard)
            hear(trimOf(c.strip), OSC::Arg::f(0.5f));
        EXPECT_EQ(host.gainControl(c.strip), c.gain);
    }
}

// The steps build on each other. When the DCA is selected at the end, bus 3 is still the send
// target, so the last check shows that the DCA takes precedence.
TEST_F(MixerSurfaceHostTest, MasterIsTheSelectedDCAElseTheSendTarget)
{
    MixerSurfaceHost& host = *new MixerSurfaceHost(*m); // a child of the model
    EXPECT_EQ(host.surfaceMaster(), Strip::lr());
    m->setTarget(SendTarget::fx(1));
    EXPECT_EQ(host.surfaceMaster(), Strip::fxsend(1));
    m->setTarget(SendTarget::bus(3));
    EXPECT_EQ(host.surfaceMaster(), Strip::bus(3));
    m->setDcaSelect(2);
    EXPECT_EQ(host.surfaceMaster(), Strip::dca(2));
}

// Touches open and close gestures by fader number, while writes go by parameter path. The undo
// entry stays open until no gesture is left, so the two overlapping holds (3, then 5) must end up
// in one entry.
TEST_F(MixerSurfaceHostTest, HeldFadersShareOneUndoEntryUntilTheLastIsLetGo)
{
    using State = ManualEditLog::State;
    MixerSurfaceHost& host = *new MixerSurfaceHost(*m); // a child of the model
    ManualEditLog& log = m->manualEdits();
    const QString one = QStringLiteral("/ch/01/mix/fader");
    const QString two = QStringLiteral("/ch/02/mix/fader");
    hear(one, OSC::Arg::f(0.5f));
    hear(two, OSC::Arg::f(0.25f));
    advance(1);

    host.surfaceTouch(3, true);
    host.surfaceWrite(one, OSC::Arg::f(0.6f));
    advance(1); // longer than any edit stays open by itself
    host.surfaceTouch(5, true);
    host.surfaceWrite(two, OSC::Arg::f(0.3f));
    advance(1);
    host.surfaceTouch(3, false);
    EXPECT_EQ(log.gestures, QSet<QString>{QStringLiteral("xtouch:5")});
    EXPECT_EQ(log.state(), State::editing);
    // Still one entry while fader 5 is held.
    host.surfaceWrite(one, OSC::Arg::f(0.7f));
    advance(1);
    host.surfaceTouch(5, false);
    EXPECT_TRUE(log.gestures.isEmpty());
    EXPECT_NE(log.state(), State::editing);

    ASSERT_TRUE(log.entry());
    // Each path keeps its first "before" and its last "after": channel 1 went from 0.5 over 0.6 to
    // 0.7, and the 0.6 in between leaves no trace. Its last write came after fader 3 was released
    // and still belongs to the entry, because fader 5 was held.
    const auto& changes = log.entry()->changes;
    ASSERT_EQ(changes.size(), 2u);
    // Expected values go through the same `snap` as the log's, since a raw 0.5 need not lie on the
    // console's grid.
    EXPECT_EQ(changes.at(one).before, MixerGrid::snap(OSC::Arg::f(0.5f), one, m->profile()));
    EXPECT_EQ(changes.at(one).after, MixerGrid::snap(OSC::Arg::f(0.7f), one, m->profile()));
    EXPECT_EQ(changes.at(two).before, MixerGrid::snap(OSC::Arg::f(0.25f), two, m->profile()));

    // A release that was never touched only tests for emptiness.
    host.surfaceTouch(7, false);
    EXPECT_TRUE(log.gestures.isEmpty());
}

} // namespace
