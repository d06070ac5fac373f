// Copy and paste against the real simulator in a demo session: the pasted
// values reach the console, and a paste cut short by closing the session
// says so.
#include "Dorvel/state/OfflineFixture.h"

#include "clipboard/StripCopyPaste.h"
#include "state/StateLoadPlan.h"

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
    ASSERT_TRUE(waitFor([&] { return !dialogs.shown.empty(); }, 5000));
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("warning") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("붙여넣기를 중단했습니다"));
}

} // namespace
