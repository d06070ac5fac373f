// Copy and paste against the real simulator in a demo session: the pasted
// values reach the console, and a paste cut short by closing the session
// says so.
#include "Dorvel/state/OfflineFixture.h"

#include "clipboard/StripCopyPaste.h"
#include "console/ValueCheck.h"
#include "model/MixerLinkPort.h"
#include "state/StateLoadPlan.h"
#include "xair/XR18Sync.h"

namespace {

class StripPasteSimTest : public OfflineFixture {
protected:
    ScopedEnv quiet { "DORVEL_DEMO_METERS", QByteArray("0") };
    StripClipboard clipboard;
};

TEST_F(StripPasteSimTest, APastedStripReachesTheConsoleAndAnInterruptedOneSaysSo)
{
    session->startDemo(*m, QStringLiteral("XR18"));
    ASSERT_TRUE(synced());
    StripCopyPaste copier(*m, dialogs, clipboard);

    m->setSelected(Strip::ch(1));
    copier.copySelectedStrip(CopySections { CopySection::eq, CopySection::dyn, CopySection::gate });
    ASSERT_GT(clipboard.values().size(), 20);
    m->setSelected(Strip::ch(2));
    const std::optional<PastePlan> plan = copier.pastePlan(clipboard.sections());
    ASSERT_TRUE(plan);
    ASSERT_GT(plan->items.size(), 0u);
    copier.paste(*plan);
    ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty() && m->unconfirmedAddresses().isEmpty(); }));
    FakeXAir* sim = session->simulator();
    for (const auto& [address, value] : plan->items) {
        const std::optional<OSC::Arg> held = sim->appValue(address);
        ASSERT_TRUE(held) << address.toStdString();
        EXPECT_TRUE(StateLoad::sameValue(*held, value)) << address.toStdString();
    }
    EXPECT_TRUE(dialogs.shown.empty());
    const std::optional<PastePlan> again = copier.pastePlan(clipboard.sections());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->items.empty()) << "nothing left to change";

    // Onto channel 3, made different first, closing the demo while the transfer pauses.
    for (auto it = clipboard.values().cbegin(); it != clipboard.values().cend(); ++it) {
        if (it.value().isFloat())
            m->set(QStringLiteral("/ch/03") + it.key(), it.value().floatValue() < 0.5f ? 0.9 : 0.1);
    }
    ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty() && m->unconfirmedAddresses().isEmpty(); }));
    m->setSelected(Strip::ch(3));
    const std::optional<PastePlan> third = copier.pastePlan(clipboard.sections());
    ASSERT_TRUE(third);
    ASSERT_GT(third->items.size(), 20u);
    copier.paste(*third);
    m->disconnectConsole();
    ASSERT_TRUE(waitFor([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("warning") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("붙여넣기를 중단했습니다"));
}

// A console that answers every value of channel 3 in the wrong kind (levels
// as texts, switches and choices as huge floats, names as numbers) and holds
// a 41,849-character name: nothing wrong is stored, and a copy of channel 3
// pasted onto channel 4 writes nothing the console could not hold.
TEST_F(StripPasteSimTest, AConsoleAnsweringWrongKindsLeavesNothingWrongToStoreOrPaste)
{
    session->startDemo(*m, QStringLiteral("XR18"));
    ASSERT_TRUE(synced());
    FakeXAir* sim = session->simulator();
    const MixerProfile profile = m->profile();

    FakeXAir::Values hostile;
    QHash<QString, std::optional<OSC::Arg>> before;
    for (const QString& address : XR18::syncAddresses(profile)) {
        if (!address.startsWith(QLatin1String("/ch/03/")))
            continue;
        const std::optional<OSC::Arg> held = sim->appValue(address);
        if (!held || held->isBlob())
            continue;
        before.insert(address, m->box(address).peek());
        if (held->isString())
            hostile.insert(address, OSC::Arg::i(7));
        else if (held->isFloat())
            hostile.insert(address, OSC::Arg::s(address.endsWith(QLatin1String("/thr")) ? "loud" : "NaN"));
        else
            hostile.insert(address, OSC::Arg::f(address.endsWith(QLatin1String("/type")) ? -5.0f : 1e30f));
    }
    ASSERT_GT(hostile.size(), 60);
    const QString name9 = QStringLiteral("/ch/09/config/name");
    hostile.insert(name9, OSC::Arg::s(QString(41849, QLatin1Char('x'))));
    sim->load(hostile);

    auto* port = dynamic_cast<XAirLinkPort*>(m->link());
    ASSERT_TRUE(port);
    const int64_t droppedBefore = port->link().droppedValues();
    QStringList asked = hostile.keys();
    m->link()->ask(asked);
    // Every wrong answer is dropped; the asks and the link's continuous
    // re-reads may bring each more than once.
    ASSERT_TRUE(waitFor([&] { return port->link().droppedValues() - droppedBefore >= hostile.size() - 1; }));
    ASSERT_TRUE(waitFor([&] { return m->box(name9).peek() == OSC::Arg::s(QString(12, QLatin1Char('x'))); }));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(m->box(it.key()).peek(), it.value()) << it.key().toStdString();

    StripCopyPaste copier(*m, dialogs, clipboard);
    m->setSelected(Strip::ch(3));
    copier.copySelectedStrip(CopySectionText::allSet());
    m->setSelected(Strip::ch(4));
    const std::optional<PastePlan> plan = copier.pastePlan(clipboard.sections());
    ASSERT_TRUE(plan);
    for (const auto& [address, value] : plan->items)
        EXPECT_FALSE(ValueCheck::refused(address, value, profile)) << address.toStdString();
    copier.paste(*plan);
    ASSERT_TRUE(waitFor([&] { return m->writing().isEmpty() && m->unconfirmedAddresses().isEmpty(); }));
    for (const QString& address : XR18::syncAddresses(profile)) {
        if (!address.startsWith(QLatin1String("/ch/04/")))
            continue;
        const std::optional<OSC::Arg> held = sim->appValue(address);
        ASSERT_TRUE(held) << address.toStdString();
        if (!held->isBlob()) {
            EXPECT_FALSE(ValueCheck::refused(address, *held, profile)) << address.toStdString();
        }
    }
}

} // namespace
