/*
 * Drives the model's link status by hand and checks what each step forgets and what it keeps.
 * Values come in through hear(), then handleStatus() moves the model through connecting, syncing,
 * connected or lost, at times with a console's identity, and the tests compare boxes, counters,
 * view state and channel aliases. The last two tests leave the status alone and feed recordFound()
 * to check the list of consoles. Order matters in the status tests, since a repeated status does
 * less than the first one.
 */
#include "ModelFixture.h"

#include "x32/X32Sync.h"

namespace {
using S = MixerModel::Status;
const QString fader = QStringLiteral("/ch/01/mix/fader");
// The consoles made here share one IP and port, so in the status tests only name and model tell
// two apart. The tests of the found list change the IP or port themselves to get separate entries.
MixerInfo desk(const QString& model, const QString& name = QStringLiteral("Desk"))
{
    return MixerInfo { QStringLiteral("127.0.0.1"), 10023, name, model, QStringLiteral("4.0") };
}
} // namespace

using LinkStatus = ModelFixture;

TEST_F(LinkStatus, ConnectingTwiceForgetsAgainButStartsOneSession)
{
    int hooks = 0;
    m->addSessionChangeAction([&] { ++hooks; });
    hear(fader, OSC::Arg::f(0.5f));
    const int64_t session = m->session();
    m->handleStatus(S::connecting, std::nullopt);
    EXPECT_EQ(m->session(), session + 1);
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(m->box(fader).peek());
    // Heard again because the box is already empty, and a second forgetting could not be seen
    // otherwise.
    hear(fader, OSC::Arg::f(0.5f));
    m->handleStatus(S::connecting, std::nullopt);
    EXPECT_FALSE(m->box(fader).peek());
    EXPECT_EQ(m->session(), session + 1);
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(m->workspaceStarted());
}

// The first syncing empties the boxes and drops the write under way; a repeat only cancels again,
// so values that arrived in between survive.
TEST_F(LinkStatus, SyncBlanksOnceCancelsTwiceAndDropsUnanswered)
{
    const QString outside = QStringLiteral("/-prefs/tool/only");
    hear(fader, OSC::Arg::f(0.5f));
    hear(outside, OSC::Arg::i(1));
    advance(1);
    m->put(fader, OSC::Arg::f(0.7f));
    ASSERT_TRUE(m->writing().contains(fader));

    m->handleStatus(S::syncing, std::nullopt);
    EXPECT_FALSE(m->box(fader).peek());
    EXPECT_FALSE(m->box(fader).writing());
    EXPECT_TRUE(m->writing().isEmpty());
    EXPECT_TRUE(m->requery().isEmpty());
    EXPECT_EQ(log.cancelAll, 1);

    const QString heardAgain = QStringLiteral("/ch/02/mix/fader");
    hear(heardAgain, OSC::Arg::f(0.2f));
    hear(outside, OSC::Arg::i(2)); // heard after the blanking, kept
    m->handleStatus(S::syncing, std::nullopt); // repeated: no second blanking
    EXPECT_TRUE(m->box(heardAgain).peek().has_value());
    EXPECT_EQ(log.cancelAll, 2);

    const QString unanswered = QStringLiteral("/ch/03/mix/fader");
    // Checked first so that the empty box after connecting concerns an address the sync really
    // covers.
    ASSERT_TRUE(m->syncSet().contains(unanswered));
    m->handleStatus(S::connected, std::nullopt);
    EXPECT_TRUE(m->box(heardAgain).peek().has_value());
    EXPECT_FALSE(m->box(unanswered).peek().has_value());
    EXPECT_TRUE(m->box(outside).peek().has_value());
    EXPECT_FALSE(m->tracking());
}

// Goes from lost straight to connected. The value survives because neither connecting nor syncing,
// which blank the boxes, comes in between; the sync generation still rises by one.
TEST_F(LinkStatus, ReconnectAfterLossKeepsValues)
{
    hear(fader, OSC::Arg::f(0.5f));
    const int64_t gen = m->syncGen();
    const int64_t epoch = m->transferEpoch();
    m->handleStatus(S::lost, std::nullopt);
    EXPECT_EQ(m->transferEpoch(), epoch + 1);
    EXPECT_FALSE(m->canWrite());
    m->handleStatus(S::connected, std::nullopt);
    EXPECT_EQ(m->syncGen(), gen + 1);
    EXPECT_EQ(*m->box(fader).peek(), OSC::Arg::f(0.5f));
    EXPECT_DOUBLE_EQ(m->syncProgress(), 1.0);
}

TEST_F(LinkStatus, IdentityChoosesTheProfileAndResetsViewState)
{
    build(QStringLiteral("X32"));
    ASSERT_TRUE(m->profile().isX32());
    EXPECT_EQ(m->syncSet().size(), X32::syncAddresses(m->profile()).size());
    EXPECT_EQ(m->meters().db.size(), 73u);
    // Each value differs from the one expected after the reset, so a setting left alone would
    // show. Channel 30 and bus 12 do not even exist on an XR18, which has 16 channels and 6 buses.
    m->setDcaSelect(7);
    m->setFxSlot(6);
    m->setSelected(Strip::ch(30));
    m->setTarget(SendTarget::bus(12));
    m->handleStatus(S::connecting, std::nullopt);
    m->handleStatus(S::syncing, desk(QStringLiteral("XR18")));
    EXPECT_FALSE(m->profile().isX32());
    EXPECT_EQ(m->dcaSelect(), std::nullopt);
    EXPECT_EQ(m->fxSlot(), 1);
    EXPECT_EQ(m->selected(), Strip::ch(1));
    EXPECT_EQ(m->target(), SendTarget::main());
}

TEST_F(LinkStatus, AnotherConsoleDropsTheAliases)
{
    build(QStringLiteral("X32"));
    m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Kick") } });
    m->handleStatus(S::connected, desk(QStringLiteral("X32")));
    EXPECT_FALSE(m->channelAliases().isEmpty());
    // Address and model are unchanged, so the new name alone is enough to make it another console.
    m->handleStatus(S::connected, desk(QStringLiteral("X32"), QStringLiteral("Other")));
    EXPECT_TRUE(m->channelAliases().isEmpty());
}

TEST_F(LinkStatus, PendingAliasesAreRestoredOnlyOntoTheirConsole)
{
    build(QStringLiteral("X32"));
    ChannelAliases doc;
    doc.model = QStringLiteral("X32");
    doc.mixer = QStringLiteral("Desk");
    doc.names = { { QStringLiteral("ch:1"), QStringLiteral("Kick") } };
    m->setPendingChannelAliases(doc);
    m->handleStatus(S::connected, desk(QStringLiteral("X32")));
    EXPECT_EQ(m->channelAliases().value(QStringLiteral("ch:1")), QStringLiteral("Kick"));
    EXPECT_FALSE(m->pendingChannelAliases());

    doc.mixer = QStringLiteral("B");
    m->setPendingChannelAliases(doc);
    // The document now names mixer B while Desk answers, so it is not applied. The empty list also
    // means that the alias restored above is gone.
    m->handleStatus(S::connected, desk(QStringLiteral("X32")));
    EXPECT_TRUE(m->channelAliases().isEmpty());
}

TEST_F(LinkStatus, FoundConsolesAreReplacedInPlace)
{
    int notified = 0;
    QObject::connect(m.get(), &MixerModel::foundChanged, [&] { ++notified; });
    m->recordFound(desk(QStringLiteral("XR18"), QStringLiteral("A")));
    MixerInfo second = desk(QStringLiteral("XR12"), QStringLiteral("B"));
    second.ip = QStringLiteral("10.0.0.2");
    m->recordFound(second);
    // Same IP and port as A, so it takes over entry 0 instead of becoming a third.
    m->recordFound(desk(QStringLiteral("XR18"), QStringLiteral("A2")));
    // An exact repeat still notifies, which is why four calls give a count of 4.
    m->recordFound(desk(QStringLiteral("XR18"), QStringLiteral("A2")));
    ASSERT_EQ(m->found().size(), 2u);
    EXPECT_EQ(m->found()[0].name, QStringLiteral("A2"));
    EXPECT_EQ(m->found()[1].name, QStringLiteral("B"));
    EXPECT_EQ(notified, 4);
}

TEST_F(LinkStatus, TheListOfFoundConsolesIsBounded)
{
    for (int k = 0; k < 500; ++k) {
        MixerInfo info = desk(QStringLiteral("XR18"), QStringLiteral("N%1").arg(k));
        // Ports 20000 to 20499 make 500 separate consoles; with one shared port they would replace
        // each other and never fill the list.
        info.port = uint16_t(20000 + k);
        m->recordFound(info);
    }
    ASSERT_EQ(m->found().size(), MixerModel::foundLimit);
    // A console already listed still updates when the list is full.
    MixerInfo first = m->found().front();
    first.name = QStringLiteral("Renamed");
    m->recordFound(first);
    EXPECT_EQ(m->found().front().name, QStringLiteral("Renamed"));
    EXPECT_EQ(m->found().size(), MixerModel::foundLimit);
}
