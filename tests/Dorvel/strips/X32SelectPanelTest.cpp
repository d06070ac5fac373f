// The X32 select panel: the form it picks for a height, the bus and DCA
// grids, sends on fader as a state machine with the master it puts at the
// row's end, and the talkback and mute group keys against a recorded link
// and against the simulated X32 demo.
#include "Dorvel/controls/ControlsSupport.h"
#include "Dorvel/model/RecordingModel.h"
#include "StripSimFixture.h"

#include "controls/SectionTitle.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "strips/ClearSoloButton.h"
#include "strips/X32Layout.h"
#include "strips/X32SelectKeys.h"
#include "strips/X32SelectPanel.h"
#include "look/TestMark.h"
#include "ParamNames.h"

#include <QScrollArea>

#include <memory>

using namespace controls_test;

namespace {

// Tests drive the panel through its keys, found by test mark, and read the result from the model,
// the lit keys or the writes recorded in `rec`. show() must run before any of the finders, which
// search the current panel.
class X32SelectPanelTest : public RecordingModel {
protected:
    void SetUp() override { build(QStringLiteral("X32")); }
    void TearDown() override
    {
        // The panel works on the fixture's model, so it goes first. The language is reset because
        // one test leaves it in English.
        panel.reset();
        L10n::setLanguage(AppLanguage::korean);
    }

    // Replaces the panel of an earlier call, so key pointers taken before it are no longer valid.
    // A height of 0 means the panel's own normal height.
    X32SelectPanel& show(int height = 0)
    {
        panel = std::make_unique<X32SelectPanel>(*m);
        panel->resize(176, height > 0 ? height : panel->normalHeight());
        panel->show();
        settle();
        return *panel;
    }
    template<class W>
    W* find(const QString& mark)
    {
        // Null if no widget has the mark or if it is of another type. Tests rely on that null to
        // prove a key is absent, such as bus 17 on the X32.
        return qobject_cast<W*>(TestMark::find(panel.get(), mark));
    }
    X32BusKey* bus(int n) { return find<X32BusKey>(QStringLiteral("x32-sends:bus%1").arg(n)); }
    X32MainKey* main(bool mono) { return find<X32MainKey>(mono ? QStringLiteral("x32-sends:mc") : QStringLiteral("x32-sends:main")); }
    X32DcaKey* dca(int n) { return find<X32DcaKey>(QStringLiteral("x32-dca-select:%1").arg(n)); }
    LitKey* mute(int g) { return find<LitKey>(QStringLiteral("x32-mute-group:%1").arg(g)); }
    X32TalkKey* talk(const char* ch) { return find<X32TalkKey>(QStringLiteral("x32-talk:") + QString::fromUtf8(ch)); }
    // Position in the panel's coordinates, so that keys with different parents can be compared.
    QPoint at(QWidget* w) { return w->mapTo(panel.get(), QPoint()); }

    // What is lit among the sends keys: "main", "mc" or "busN".
    QStringList litSends()
    {
        // The main keys are collected before the buses, so if both were lit by mistake the list
        // would show both and fail against the single expected name.
        QStringList out;
        for (X32MainKey* k : panel->findChildren<X32MainKey*>())
            if (k->isVisibleTo(panel.get()) && k->lit())
                out << (k->mono() ? QStringLiteral("mc") : QStringLiteral("main"));
        for (X32BusKey* k : panel->findChildren<X32BusKey*>())
            if (k->isVisibleTo(panel.get()) && k->lit())
                out << QStringLiteral("bus%1").arg(k->bus());
        return out;
    }
    std::vector<int> litDcas()
    {
        std::vector<int> out;
        // Collects all lit keys instead of stopping at the first, so two DCAs lit together are
        // caught.
        for (X32DcaKey* k : panel->findChildren<X32DcaKey*>())
            if (k->isVisibleTo(panel.get()) && k->lit())
                out.push_back(k->dca());
        return out;
    }

    std::unique_ptr<X32SelectPanel> panel;
};

TEST_F(X32SelectPanelTest, FormFollowsTheHeightOffered)
{
    show();
    const int normal = panel->normalHeight();
    const int compact = panel->compactHeight();
    // The cases below step one point under each height. They only make sense if the compact form
    // is the lower one.
    ASSERT_LT(compact, normal);
    struct Case {
        int height;
        X32SelectPanel::Form form;
    };
    // Both limits are inclusive: exactly the normal height still gives the normal form, one point
    // less gives compact, and one point under the compact height starts scrolling.
    const Case cases[] = {
        { normal + 200, X32SelectPanel::Form::normal },
        { normal, X32SelectPanel::Form::normal },
        { normal - 1, X32SelectPanel::Form::compact },
        { compact, X32SelectPanel::Form::compact },
        { compact - 1, X32SelectPanel::Form::scrolling },
        { 120, X32SelectPanel::Form::scrolling },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        panel->resize(176, c.height);
        settle();
        // Stops here on a wrong form, since every size expected below depends on it.
        ASSERT_EQ(panel->form(), c.form);
        const bool titled = c.form == X32SelectPanel::Form::normal;
        // Every form names the DCA and the mute group rows, each title
        // above its row, so the two rows never read as one grid.
        QStringList titles;
        std::map<QString, int> titleY;
        for (SectionTitle* t : panel->body()->findChildren<SectionTitle*>()) {
            titles << t->caption();
            titleY[t->caption()] = at(t).y();
        }
        // The normal form has one title more; the smaller forms keep just the two checked below.
        EXPECT_EQ(titles.size(), titled ? 3 : 2) << titles.join(QLatin1Char(',')).toStdString();
        // Must come before the lookups: operator[] on a map adds a missing title with y = 0, which
        // could pass the first comparison unnoticed.
        ASSERT_TRUE(titleY.count(QStringLiteral("DCA · SELECT")) && titleY.count(QStringLiteral("MUTE GROUPS")));
        EXPECT_LT(titleY[QStringLiteral("DCA · SELECT")], at(dca(1)).y());
        // DCA 8 is in the last DCA row in every form, so the whole grid must end above the mute
        // group title.
        EXPECT_LT(at(dca(8)).y(), titleY[QStringLiteral("MUTE GROUPS")]);
        EXPECT_LT(titleY[QStringLiteral("MUTE GROUPS")], at(mute(1)).y());
        EXPECT_EQ(main(false)->height(), titled ? 26 : 20);
        EXPECT_EQ(dca(1)->height(), titled ? 24 : 20);
        EXPECT_EQ(mute(1)->height(), titled ? 26 : 20);
        // The bus keys get a range where the other keys have fixed heights. The case with 200
        // points to spare shows that they do not grow past 32.
        EXPECT_GE(bus(3)->height(), titled ? 18 : 15);
        EXPECT_LE(bus(3)->height(), 32);
        // In the scrolling form the body is itself the scroll area; in the other forms it is a
        // plain widget.
        EXPECT_EQ(qobject_cast<QScrollArea*>(panel->body()) != nullptr, c.form == X32SelectPanel::Form::scrolling);
        // Clear Solo and the talkback keys on top, in one row.
        ASSERT_NE(panel->body()->findChild<ClearSoloButton*>(), nullptr);
        EXPECT_EQ(at(talk("A")).y(), at(talk("B")).y());
        EXPECT_LT(at(talk("A")).y(), at(main(false)).y());
        EXPECT_LT(at(main(false)).y(), at(dca(1)).y());
        EXPECT_LT(at(dca(1)).y(), at(mute(1)).y());
    }
}

TEST_F(X32SelectPanelTest, BusAndDcaGrids)
{
    struct Case {
        const char* console;
        QStringList titles;
        bool mono;
        std::vector<std::vector<int>> dcaRows; // normal form
    };
    // The X32 has sixteen buses, a mono key and two DCA rows; the XR18 has six buses, no mono key
    // and one row.
    const Case cases[] = {
        { "X32",
          { "MixBus 1", "MixBus 2", "MixBus 3", "MixBus 4", "MixBus 5", "MixBus 6", "MixBus 7", "MixBus 8", "MixBus 9",
            "MixBus 10", "MixBus 11", "MixBus 12", "Fx 1", "Fx 2", "Fx 3", "Fx 4" },
          true,
          { { 1, 2, 3, 4 }, { 5, 6, 7, 8 } } },
        { "XR18", { "MixBus 1", "MixBus 2", "MixBus 3", "MixBus 4", "MixBus 5", "MixBus 6" }, false, { { 1, 2, 3, 4 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        build(QString::fromUtf8(c.console));
        show();
        ASSERT_EQ(panel->form(), X32SelectPanel::Form::normal);
        // Buses in rows of two, left to right, top to bottom.
        QStringList titles;
        // Even buses must stand right of the one before, odd ones straight below the bus two
        // earlier: bus 4 is beside bus 3, and bus 3 is under bus 1.
        for (int n = 1; n <= int(c.titles.size()); ++n) {
            X32BusKey* k = bus(n);
            ASSERT_NE(k, nullptr) << n;
            titles << k->text();
            if (n % 2 == 0) {
                EXPECT_EQ(at(k).y(), at(bus(n - 1)).y());
                EXPECT_GT(at(k).x(), at(bus(n - 1)).x());
            } else if (n > 1) {
                EXPECT_GT(at(k).y(), at(bus(n - 2)).y());
                EXPECT_EQ(at(k).x(), at(bus(n - 2)).x());
            }
        }
        EXPECT_EQ(titles, c.titles);
        // One past the last bus has no key: 17 on the X32, 7 on the XR18.
        EXPECT_EQ(bus(int(c.titles.size()) + 1), nullptr);
        EXPECT_EQ(main(true) != nullptr, c.mono);
        // Every key is level with the first of its row, and from the second row on lies below the
        // first key of the row above: on the X32, DCA 5 to 8 below DCA 1.
        for (size_t r = 0; r < c.dcaRows.size(); ++r) {
            for (const int n : c.dcaRows[r]) {
                ASSERT_NE(dca(n), nullptr) << n;
                EXPECT_EQ(at(dca(n)).y(), at(dca(c.dcaRows[r].front())).y()) << n;
                if (r > 0) {
                    EXPECT_GT(at(dca(n)).y(), at(dca(c.dcaRows[r - 1].front())).y());
                }
            }
        }
        // Compact: every DCA in one row.
        panel->resize(176, panel->compactHeight());
        settle();
        ASSERT_EQ(panel->form(), X32SelectPanel::Form::compact);
        for (const int n : m->profile().dcaNumbers())
            EXPECT_EQ(at(dca(n)).y(), at(dca(1)).y()) << n;
    }
    // The title depends on the bus count too: bus 13 is Fx 1 among 16 buses but stays MixBus 13
    // among 20.
    EXPECT_EQ(X32BusKey::title(13, 16), QStringLiteral("Fx 1"));
    EXPECT_EQ(X32BusKey::title(13, 20), QStringLiteral("MixBus 13"));
    EXPECT_EQ(X32BusKey::title(5, 5), QStringLiteral("MixBus 5"));
}

// The steps share one panel and build on each other, so their order matters: each expectation
// includes what the earlier presses left behind.
TEST_F(X32SelectPanelTest, SendsOnFaderStatesAndTheMaster)
{
    show();
    struct Step {
        const char* press; // "main", "mc", "busN", "dcaN"
        SendTarget target;
        bool mono;
        QStringList lit;
        std::vector<Strip> masters;
    };
    // The DCA choice and the send target are independent. Pressing dca3 keeps bus 13 as the target
    // and only changes the last master; mc then moves the target and keeps DCA 3; the second dca3
    // clears it and LR comes back.
    const Step steps[] = {
        { "mc", SendTarget::main(), true, { "mc" }, { Strip::mono(), Strip::lr() } },
        { "bus2", SendTarget::bus(2), false, { "bus2" }, { Strip::mono(), Strip::bus(2) } },
        { "main", SendTarget::main(), false, { "main" }, { Strip::mono(), Strip::lr() } },
        { "bus13", SendTarget::bus(13), false, { "bus13" }, { Strip::mono(), Strip::bus(13) } },
        { "dca3", SendTarget::bus(13), false, { "bus13" }, { Strip::mono(), Strip::dca(3) } },
        { "mc", SendTarget::main(), true, { "mc" }, { Strip::mono(), Strip::dca(3) } },
        { "dca3", SendTarget::main(), true, { "mc" }, { Strip::mono(), Strip::lr() } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        const QString press = QString::fromUtf8(s.press);
        if (press == QStringLiteral("main") || press == QStringLiteral("mc"))
            main(press == QStringLiteral("mc"))->click();
        else if (press.startsWith(QStringLiteral("bus")))
            bus(press.mid(3).toInt())->click();
        else
            dca(press.mid(3).toInt())->click();
        settle();
        EXPECT_EQ(m->target(), s.target);
        // Both mc and main set the main target, so this flag is all that tells the two states
        // apart in the model.
        EXPECT_EQ(m->monoSends(), s.mono);
        EXPECT_EQ(litSends(), s.lit);
        EXPECT_EQ(X32Layout::masters(*m), s.masters);
    }
    // Nothing of it reached the console.
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(X32SelectPanelTest, DcaKeysSelectAndDeselect)
{
    show();
    dca(3)->click();
    settle();
    EXPECT_EQ(litDcas(), std::vector<int> { 3 });
    dca(3)->click();
    settle();
    EXPECT_TRUE(litDcas().empty());
    // No selection is an empty optional, not a DCA number.
    EXPECT_EQ(m->dcaSelect(), std::nullopt);
    // Two presses with no wait between them: the second replaces the first, so at most one DCA is
    // selected.
    dca(3)->click();
    dca(5)->click();
    settle();
    EXPECT_EQ(litDcas(), std::vector<int> { 5 });
    EXPECT_EQ(dca(5)->toolTip(),
              L10n::readable(QStringLiteral("DCA 5 고르기 — 마스터 칸 = DCA 5 페이더 (채널 어사인 = 스트립 동그라미)")));
}

TEST_F(X32SelectPanelTest, TalkbackWaitsForTheConsoleAndMuteGroupsToggle)
{
    show();
    X32TalkKey* a = talk("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 30);
    EXPECT_EQ(a->glow(), LitKey::red);
    // Not reported yet: disabled and dimmed; a click does nothing.
    EXPECT_FALSE(a->isEnabled());
    EXPECT_DOUBLE_EQ(a->faceOpacity(), 0.45);
    // click() on a disabled button does nothing in Qt, so no write may be recorded.
    a->click();
    EXPECT_TRUE(rec.sets.empty());

    // The first reported value, even 0, is what enables the key.
    hear(QStringLiteral("/-stat/talk/A"), OSC::Arg::i(0));
    settle();
    EXPECT_TRUE(a->isEnabled());
    EXPECT_DOUBLE_EQ(a->faceOpacity(), 1);
    EXPECT_FALSE(a->isLit());
    a->click();
    // Exactly one write, carrying the opposite of the reported 0.
    ASSERT_EQ(rec.sets.size(), 1u);
    EXPECT_EQ(rec.sets[0].first, QStringLiteral("/-stat/talk/A"));
    EXPECT_EQ(rec.sets[0].second.asInt(), 1);
    // The console's own report of 1 is played in, and the key must then be lit.
    hear(QStringLiteral("/-stat/talk/A"), OSC::Arg::i(1));
    settle();
    EXPECT_TRUE(a->isLit());
    // The two talkback keys have separate addresses, so a report for A must leave B alone.
    EXPECT_FALSE(talk("B")->isLit());

    // A mute group: lit from the console's value; a press writes the other.
    LitKey* g1 = mute(1);
    ASSERT_NE(g1, nullptr);
    EXPECT_TRUE(g1->isEnabled()); // enabled without a value
    EXPECT_FALSE(g1->isLit());
    hear(QStringLiteral("/config/mute/1"), OSC::Arg::i(1));
    settle();
    EXPECT_TRUE(g1->isLit());
    // Drops the talkback write, so that the count below covers the mute group press alone.
    rec.sets.clear();
    g1->click();
    ASSERT_EQ(rec.sets.size(), 1u);
    EXPECT_EQ(rec.sets[0].first, QStringLiteral("/config/mute/1"));
    // The group was reported as 1, so the press asks for 0.
    EXPECT_EQ(rec.sets[0].second.asInt(), 0);
    EXPECT_EQ(mute(6)->toolTip(), QStringLiteral("뮤트 그룹 6"));
    // There are six mute groups, so a seventh key must not exist.
    EXPECT_EQ(mute(7), nullptr);
}

TEST_F(X32SelectPanelTest, HelpTextsShowNamesAsWritten)
{
    // An alias with markup tells plain text from rich text: Qt would show an unescaped tooltip of
    // this kind in italics.
    m->setChannelAliases({ { QStringLiteral("bus:13"), QStringLiteral("<i>Verb</i>") } });
    show();
    // help() keeps the name exactly as typed; the escaping happens only on the way to the tooltip,
    // checked next.
    EXPECT_EQ(bus(13)->help(), QStringLiteral("Fx 1 = Bus 13 · <i>Verb</i>") + L10n::text(QStringLiteral(" — 페이더 뱅크 = 이 버스로 보내는 양")));
    EXPECT_EQ(bus(13)->toolTip(), PlainTip::of(bus(13)->help()));
    EXPECT_TRUE(bus(13)->toolTip().contains(QStringLiteral("&lt;i&gt;Verb&lt;/i&gt;")));
    // Without an alias the name part and its separator are left out.
    EXPECT_EQ(bus(3)->help(), QStringLiteral("MixBus 3 = Bus 3") + L10n::text(QStringLiteral(" — 페이더 뱅크 = 이 버스로 보내는 양")));
    EXPECT_EQ(talk("A")->toolTip(),
              L10n::readable(QStringLiteral("토크백 A 말하기 (/-stat/talk/A) — 보낼 곳 · 레벨은 Setup → Monitor")));

    // Switched while the panel is open: the same keys must take the new texts without being built
    // again.
    L10n::setLanguage(AppLanguage::english);
    settle();
    EXPECT_EQ(bus(3)->help(), QStringLiteral("MixBus 3 = Bus 3") + L10n::text(QStringLiteral(" — 페이더 뱅크 = 이 버스로 보내는 양")));
    // Comparing with L10n::text() alone would also pass if both sides stayed Korean. A piece of
    // the English sentence proves the translation took place.
    EXPECT_TRUE(bus(3)->help().contains(QStringLiteral("sends to this bus")));
    EXPECT_EQ(main(false)->toolTip(), L10n::text(QStringLiteral("Main LR — 페이더 뱅크 = 각 스트립 페이더")));
    EXPECT_TRUE(main(false)->toolTip().contains(QStringLiteral("each strip")));
}

// On the simulated X32 demo: the console's own state lights the keys, and a
// talkback press lights once the console holds it.
class X32SelectPanelDemoTest : public StripSimFixture {
protected:
    void SetUp() override { connectTo(QStringLiteral("X32"), true); }
};

TEST_P(X32SelectPanelDemoTest, ConsoleStateLightsTheKeys)
{
    // A local panel is destroyed when the test body ends, before the fixture tears down the model
    // it works on.
    X32SelectPanel panel(*m);
    panel.resize(176, panel.normalHeight());
    panel.show();
    settle();
    auto* six = qobject_cast<LitKey*>(TestMark::find(&panel, QStringLiteral("x32-mute-group:6")));
    ASSERT_NE(six, nullptr);
    // The console's values arrive over time, so the test waits for the key. Group 6 is on in the
    // demo and group 1 is off.
    EXPECT_TRUE(spinUntil([&] { return six->isLit(); }));
    auto* one = qobject_cast<LitKey*>(TestMark::find(&panel, QStringLiteral("x32-mute-group:1")));
    EXPECT_FALSE(one->isLit());

    auto* a = qobject_cast<X32TalkKey*>(TestMark::find(&panel, QStringLiteral("x32-talk:A")));
    ASSERT_NE(a, nullptr);
    // Talkback lies outside the full sync: the key waits until it is read
    // (as the tool addresses are after a sync).
    EXPECT_FALSE(a->isEnabled());
    // Asks the console for the value; its answer enables the key, which stays unlit because
    // talkback is off.
    reask(QStringLiteral("/-stat/talk/A"));
    ASSERT_TRUE(spinUntil([&] { return a->isEnabled(); }));
    EXPECT_FALSE(a->isLit());
    a->click();
    // Until the console confirmed the press, its old value read back is taken
    // for a lost write and the press is sent again: the surface's own switch
    // comes after.
    ASSERT_TRUE(spinUntil([&] {
        // Three things must hold together: the console has the value, the key shows it, and the
        // write is no longer pending.
        return console(QStringLiteral("/-stat/talk/A")) == 1 && a->isLit()
            && !m->box(QStringLiteral("/-stat/talk/A")).writing();
    }));
    // The console switches it off from its own surface: the key follows.
    sim->load({ { QStringLiteral("/-stat/talk/A"), OSC::Arg::i(0) } });
    // The value was changed inside the simulator, so the test asks for it again; the key must go
    // dark from the answer, without a press.
    m->link()->query(QStringLiteral("/-stat/talk/A"));
    EXPECT_TRUE(spinUntil([&] { return !a->isLit(); }));
}

// Without this instantiation the TEST_P above would not run.
INSTANTIATE_TEST_SUITE_P(Demo, X32SelectPanelDemoTest, ::testing::Values("X32"), test_names::model);

} // namespace
