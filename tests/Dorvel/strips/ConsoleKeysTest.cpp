// The mute and solo keys and the clear-solo key against the simulated
// console of both families: what lights (fully, at half strength through a
// mute group), what is dimmed and marked " ?" before the console reports,
// and exactly what a press writes.
#include "StripSimFixture.h"

#include "l10n/L10n.h"
#include "strips/ChannelDragProtection.h"
#include "strips/ClearSoloButton.h"
#include "strips/ConsoleButton.h"
#include "ParamNames.h"

using namespace controls_test;

namespace {

// Drives ConsoleButton and ClearSoloButton through the model m against the simulated console sim.
// A test sets values with put, lets them arrive with settle, then reads the key's own state; after
// a click it reads the value back with console() or the list of writes. The "on" switch is
// inverted with respect to the key: 0 means muted, so a lit mute key stands for a 0. Each test
// runs once for "XR18" and once for "X32".
class ConsoleKeysTest : public StripSimFixture {
protected:
    const QString on = QStringLiteral("/ch/03/mix/on");
    const QString groups = QStringLiteral("/ch/03/grp/mute");
    // n counts from 1 while the membership mask counts from bit 0: group 2 has the switch
    // /config/mute/2 and the bit 0b10.
    static QString groupSwitch(int n) { return QStringLiteral("/config/mute/") + QString::number(n); }
};

TEST_P(ConsoleKeysTest, MuteKeyLightsForItsSwitchAndHalfForAnEngagedMuteGroup)
{
    struct Case {
        const char* name;
        int on;
        int mask;
        int group1;
        int group2;
        bool withGroups;
        bool lit;
        double level; // only looked at when lit
        bool groupTip;
    };
    // The strip's own mute comes first and gives level 1.0. Otherwise a group that is both in the
    // mask and engaged gives 0.5: mask 0b11 with group 1 on has bit 0 in common, while mask 0b01
    // with group 2 on has nothing in common and stays dark.
    const Case cases[] = {
        { "in group 2, group 2 engaged", 1, 0b10, 0, 1, true, true, 0.5, true },
        { "in group 2, group 2 off", 1, 0b10, 0, 0, true, false, 0, false },
        { "in group 2 engaged, key without groups", 1, 0b10, 0, 1, false, false, 0, false },
        { "in group 1 only, group 2 engaged", 1, 0b01, 0, 1, true, false, 0, false },
        { "muted itself, group engaged too", 0, 0b10, 0, 1, true, true, 1.0, false },
        { "muted itself, no groups", 0, 0, 0, 0, true, true, 1.0, false },
        { "in groups 1 and 2, group 1 engaged", 1, 0b11, 1, 0, true, true, 0.5, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(on, c.on);
        put(groups, c.mask);
        put(groupSwitch(1), c.group1);
        put(groupSwitch(2), c.group2);
        // A new key is built for every case, after the values are set, so it has to pick up the
        // present state and not just later changes. Without a groups address it knows nothing of
        // the mask and stays dark however the groups stand.
        ConsoleButton key(*m, QStringLiteral("MUTE"), on, ConsoleButton::Kind::mute,
                          c.withGroups ? std::optional<QString>(groups) : std::nullopt);
        settle();
        EXPECT_EQ(key.isLit(), c.lit);
        if (c.lit) {
            EXPECT_DOUBLE_EQ(key.level(), c.level);
        }
        // The colour belongs to the kind of key, so it is red in the dark cases as well.
        EXPECT_EQ(key.glow(), LitKey::red);
        EXPECT_EQ(key.text(), QStringLiteral("MUTE"));
        EXPECT_TRUE(key.isEnabled());
        EXPECT_DOUBLE_EQ(key.faceOpacity(), 1.0);
        // The hint appears only at half strength; a strip that is muted itself needs no
        // explanation even when a group is engaged too.
        EXPECT_EQ(key.toolTip(),
                  c.groupTip ? L10n::readable(QStringLiteral("뮤트 그룹으로 꺼짐 (눌러서 채널도 직접 뮤트)")) : QString());
    }
}

TEST_P(ConsoleKeysTest, PressingAGroupMutedKeyMutesTheStripItself)
{
    put(on, 1);
    put(groups, 0b10);
    put(groupSwitch(2), 1);
    ConsoleButton key(*m, QStringLiteral("MUTE"), on, ConsoleButton::Kind::mute, groups);
    key.resize(60, 22);
    key.show();
    settle();
    ASSERT_TRUE(key.isLit());
    ASSERT_DOUBLE_EQ(key.level(), 0.5);
    click(&key, QPointF(30, 11));
    ASSERT_TRUE(spinUntil([&] { return console(on) == 0; }));
    // Level and tool tip change only after the model has taken in the new value, so they are
    // polled together instead of being read right after the click.
    ASSERT_TRUE(spinUntil([&] { return key.level() == 1.0 && key.toolTip().isEmpty(); }));
    EXPECT_TRUE(key.isLit());
    // The group membership is left alone.
    EXPECT_EQ(console(groups), 0b10);
}

TEST_P(ConsoleKeysTest, SoloKeyFollowsItsSwitchAndWaitsForTheConsole)
{
    const std::optional<QString> solo = m->profile().solo(Strip::ch(5));
    ASSERT_TRUE(solo);
    put(*solo, 1);
    ConsoleButton key(*m, QStringLiteral("SOLO"), *solo, ConsoleButton::Kind::solo);
    key.resize(60, 22);
    key.show();
    settle();
    EXPECT_TRUE(key.isLit());
    EXPECT_DOUBLE_EQ(key.level(), 1.0);
    EXPECT_EQ(key.glow(), LitKey::amber);
    EXPECT_TRUE(isChannelDragProtected(&key));

    // Before the console has reported the switch: " ?", dark, dimmed, no press.
    forget(*solo);
    settle();
    EXPECT_EQ(key.text(), QStringLiteral("SOLO ?"));
    EXPECT_FALSE(key.isLit());
    EXPECT_DOUBLE_EQ(key.faceOpacity(), 0.45);
    EXPECT_FALSE(key.isEnabled());
    // Counted after the switch has been forgotten, so only writes caused by the click below can
    // change the number.
    const int before = int(written(QStringLiteral("solosw")).size());
    click(&key, QPointF(30, 11));
    // A write that must not happen cannot be waited for, so the test gives a wrong one time to
    // reach the console before it compares.
    settle(100);
    EXPECT_EQ(written(QStringLiteral("solosw")).size(), before);

    // Once the console answers, the key is back and a press reaches the console.
    reask(*solo);
    settle();
    EXPECT_EQ(key.text(), QStringLiteral("SOLO"));
    EXPECT_TRUE(key.isLit());
    EXPECT_TRUE(key.isEnabled());
    click(&key, QPointF(30, 11));
    // The switch was 1 throughout, so a press that gets through turns it to 0.
    EXPECT_TRUE(spinUntil([&] { return console(*solo) == 0 && !key.isLit(); }));
}

TEST_P(ConsoleKeysTest, EveryConsoleKeyIsDisabledWhileASceneLoads)
{
    put(on, 1);
    const std::optional<QString> solo = m->profile().solo(Strip::ch(1));
    ASSERT_TRUE(solo);
    ConsoleButton mute(*m, QStringLiteral("MUTE"), on, ConsoleButton::Kind::mute, groups);
    ConsoleButton soloKey(*m, QStringLiteral("SOLO"), *solo, ConsoleButton::Kind::solo);
    settle();
    // Both keys have to be enabled first, or the checks during the load would pass for keys that
    // were never usable.
    ASSERT_TRUE(mute.isEnabled());
    ASSERT_TRUE(soloKey.isEnabled());
    m->beginBulkLoad(QStringLiteral("scene"));
    settle();
    EXPECT_FALSE(mute.isEnabled());
    EXPECT_FALSE(soloKey.isEnabled());
    // Still drawn fully: the values are known.
    EXPECT_DOUBLE_EQ(mute.faceOpacity(), 1.0);
}

TEST_P(ConsoleKeysTest, ClearSoloWritesZeroToExactlyTheSoloedStripsInOrder)
{
    ClearSoloButton clear(*m, QStringLiteral("Clr Solo"));
    clear.resize(120, 30);
    clear.show();
    const QStringList all = clear.soloAddresses();
    ASSERT_FALSE(all.isEmpty());
    // Starts from a console with no solo on, writing only where the model holds something other
    // than 0.
    for (const QString& a : all) {
        if (m->i(a) != 0)
            put(a, 0);
    }
    settle();
    EXPECT_FALSE(clear.isLit());
    const QString solo3 = *m->profile().solo(Strip::ch(3));
    const QString solo5 = *m->profile().solo(Strip::ch(5));
    const qsizetype quiet = written(QStringLiteral("solosw")).size();
    click(&clear, QPointF(60, 15));
    settle(150);
    EXPECT_EQ(written(QStringLiteral("solosw")).size(), quiet) << "nothing soloed: nothing written";

    // Soloed in reverse order; cleared in strip order.
    put(solo5, 1);
    put(solo3, 1);
    settle();
    EXPECT_TRUE(clear.isLit());
    sim->allValues(); // nothing pending on the console's queue
    // A snapshot of the writes so far; its length later cuts off everything sent before the click,
    // including the two puts above.
    const QStringList before = sim->writes();
    click(&clear, QPointF(60, 15));
    ASSERT_TRUE(spinUntil([&] { return console(solo3) == 0 && console(solo5) == 0; }));
    settle(150);
    QStringList cleared;
    for (const QString& w : sim->writes().mid(before.size())) {
        // The simulator records addresses in its own family's form; app() turns them into the form
        // the model uses, so they can be compared with solo3 and solo5.
        const QString app = sim->profile().app(w);
        // Keeps the first write of each address. The list then shows the order of clearing, and a
        // write to a strip that was not soloed would appear as an extra entry.
        if (app.contains(QStringLiteral("solosw")) && !cleared.contains(app))
            cleared << app;
    }
    EXPECT_EQ(cleared, (QStringList { solo3, solo5 }));
    EXPECT_TRUE(spinUntil([&] { return !clear.isLit(); }));
}

INSTANTIATE_TEST_SUITE_P(Families, ConsoleKeysTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
