// The X Air select panel against the simulated console: its keys top to
// bottom, the rendering it picks for each height, and what each key reads
// and writes.
#include "StripSimFixture.h"

#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/BankScroll.h"
#include "strips/ClearSoloButton.h"
#include "strips/SelectKeys.h"
#include "strips/SelectPanel.h"
#include "strips/SidebarFXArt.h"
#include "look/TestMark.h"
#include "ParamNames.h"

#include <QScrollArea>

#include <algorithm>

using namespace controls_test;

namespace {

// Finds the panel's keys by what they stand for instead of by position, so the same checks work
// for each rendering. Pointers it returns belong to the panel and must be fetched again once the
// panel has been rebuilt.
class SelectPanelTest : public StripSimFixture {
protected:
    void TearDown() override
    {
        // The language is global and one test switches it to English, so it is put back for the
        // tests that follow.
        L10n::setLanguage(AppLanguage::korean);
        StripSimFixture::TearDown();
    }

    // Collects the descendants of type W that would be visible if root were, so widgets hidden
    // inside the panel do not count. The order is that of the child tree, which the test of the FX
    // faces relies on when it takes the first one as slot 1.
    template<class W>
    static std::vector<W*> shown(QWidget& root)
    {
        std::vector<W*> out;
        for (W* w : root.findChildren<W*>()) {
            if (w->isVisibleTo(&root))
                out.push_back(w);
        }
        return out;
    }
    // Measured in root's coordinates. Keys can sit in different nested containers, so their own
    // y() values could not be compared.
    static int top(QWidget& root, QWidget* w) { return w->mapTo(&root, QPoint(0, 0)).y(); }
    static int left(QWidget& root, QWidget* w) { return w->mapTo(&root, QPoint(0, 0)).x(); }

    // Returns null when no visible key has this target, so callers assert on the result before
    // they use its geometry.
    TargetKey* targetKey(QWidget& root, const SendTarget& t)
    {
        for (TargetKey* k : shown<TargetKey>(root)) {
            if (k->target() == t)
                return k;
        }
        return nullptr;
    }
    LayerKey* layerKey(QWidget& root, FaderLayer layer)
    {
        for (LayerKey* k : shown<LayerKey>(root)) {
            if (k->layer() == layer)
                return k;
        }
        return nullptr;
    }
    // Captions of the visible section titles. The tests look for upper-case text such as "MUTE
    // GROUPS" in this list and do not depend on its order.
    QStringList titles(QWidget& root)
    {
        QStringList out;
        for (SectionTitle* t : shown<SectionTitle>(root))
            out << t->caption();
        return out;
    }
};

TEST_P(SelectPanelTest, ShowsEveryKeyTopToBottom)
{
    SelectPanel panel(*m);
    // Roomy enough for the first rendering, then the compact one with pairs of FX keys.
    for (const int rendering : { 1, 5 }) {
        SCOPED_TRACE(rendering);
        // Renderings are numbered from 1 and the heights are stored from index 0, so rendering 5
        // takes its height from index 4.
        panel.resize(170, panel.renderingHeights()[size_t(rendering - 1)]);
        panel.show();
        settle();
        ASSERT_EQ(panel.rendering(), rendering);

        const std::vector<ClearSoloButton*> clear = shown<ClearSoloButton>(panel);
        ASSERT_EQ(clear.size(), 1u);
        EXPECT_EQ(clear[0]->text(), QStringLiteral("Clr Solo"));
        TargetKey* mainKey = targetKey(panel, SendTarget::main());
        ASSERT_NE(mainKey, nullptr);
        EXPECT_GT(top(panel, mainKey), top(panel, clear[0]));
        // The main key spans both columns: two bus keys and the gap of 5 between them. With bus
        // keys 70 wide it would be 145, give or take one for rounding.
        EXPECT_NEAR(mainKey->width(), targetKey(panel, SendTarget::bus(1))->width() * 2 + 5, 1);

        // Buses in three rows of two, then FX 1 to 4.
        int y = top(panel, mainKey);
        // Takes the pairs (1, 2), (3, 4) and (5, 6). Each pair must share a top edge, and y
        // carries the previous row's top, so each row has to lie below the one before.
        for (int n = 1; n <= 6; n += 2) {
            TargetKey* a = targetKey(panel, SendTarget::bus(n));
            TargetKey* b = targetKey(panel, SendTarget::bus(n + 1));
            ASSERT_TRUE(a && b);
            EXPECT_EQ(top(panel, a), top(panel, b));
            EXPECT_LT(left(panel, a), left(panel, b));
            EXPECT_GT(top(panel, a), y);
            y = top(panel, a);
        }
        for (int n = 1; n <= 4; ++n) {
            TargetKey* fx = targetKey(panel, SendTarget::fx(n));
            ASSERT_NE(fx, nullptr) << n;
            // Bus 5 stands in the last bus row, so lying below it puts an FX key below all the
            // buses. This holds for a column of FX keys and for pairs alike.
            EXPECT_GT(top(panel, fx), top(panel, targetKey(panel, SendTarget::bus(5))));
        }
        // One main key, six buses and four FX sends, so a duplicate or a leftover from the
        // previous rendering would show here.
        EXPECT_EQ(shown<TargetKey>(panel).size(), 11u);

        LayerKey* fxLayer = layerKey(panel, FaderLayer::fxReturns);
        LayerKey* dcaLayer = layerKey(panel, FaderLayer::dca);
        ASSERT_TRUE(fxLayer && dcaLayer);
        EXPECT_EQ(fxLayer->name(), QStringLiteral("FX Return"));
        EXPECT_EQ(dcaLayer->name(), QStringLiteral("DCA"));
        EXPECT_EQ(fxLayer->range(), QStringLiteral("1-4"));
        EXPECT_EQ(dcaLayer->range(), QStringLiteral("1-4"));
        EXPECT_LT(left(panel, fxLayer), left(panel, dcaLayer));
        EXPECT_GT(top(panel, fxLayer), top(panel, targetKey(panel, SendTarget::fx(4))));

        for (int n = 1; n <= 4; ++n) {
            // The mute keys are found by their test mark. The cast gives null both when the mark
            // is absent and when it sits on another kind of widget.
            auto* key = qobject_cast<LitKey*>(TestMark::find(&panel, QStringLiteral("xair-mute-group:%1").arg(n)));
            ASSERT_NE(key, nullptr) << n;
            EXPECT_EQ(key->text(), QString::number(n));
            EXPECT_GT(top(panel, key), top(panel, fxLayer));
        }
        // The mute groups stand at the bottom of the column.
        auto* last = TestMark::find(&panel, QStringLiteral("xair-mute-group:4"));
        // The lower edge of the last key may end at most 17 above the panel's lower edge.
        EXPECT_GE(top(panel, last) + last->height(), panel.height() - 8 - 8 - 1);
        // No workspace channels are set in this test, and without them the panel has no
        // channel-list key.
        EXPECT_TRUE(shown<ChannelListKey>(panel).empty());
    }
}

TEST_P(SelectPanelTest, PicksTheFirstRenderingThatFitsItsHeight)
{
    SelectPanel panel(*m);
    panel.resize(170, 2000);
    panel.show();
    settle();
    const std::vector<int> heights = panel.renderingHeights();
    ASSERT_EQ(heights.size(), 6u);
    // The heights must fall strictly. If two were equal, the later rendering could never be the
    // first that fits, and the check with one point less would skip a number.
    for (size_t k = 1; k < heights.size(); ++k)
        EXPECT_LT(heights[k], heights[k - 1]) << "rendering " << k + 1;

    struct Case {
        int rendering;
        int fxKey;   // height of an FX key; 0 when the FX sends are grid pairs
        int fxArt;   // height of the FX face beside it
        bool titles; // "Sends on Fader" and "Fader Layer" shown
    };
    // Renderings 3 and 4 have the same FX sizes and titles, so they are told apart here by their
    // number and height. From 5 on the FX sends are pairs without a face, and 6 also drops two of
    // the titles.
    const Case cases[] = {
        { 1, 32, 28, true }, { 2, 30, 24, true }, { 3, 26, 22, true },
        { 4, 26, 22, true }, { 5, 0, 0, true },   { 6, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rendering);
        // Exactly the height it asks for, and one point less.
        panel.resize(170, heights[size_t(c.rendering - 1)]);
        settle();
        ASSERT_EQ(panel.rendering(), c.rendering);
        TargetKey* fx1 = targetKey(panel, SendTarget::fx(1));
        ASSERT_NE(fx1, nullptr);
        const std::vector<SidebarFXArt*> arts = shown<SidebarFXArt>(panel);
        // Zero stands for the paired FX keys. These have a fixed height of 26 and no face beside
        // them, so the branch below checks that instead.
        if (c.fxKey) {
            EXPECT_EQ(fx1->height(), c.fxKey);
            EXPECT_EQ(fx1->width(), 66);
            ASSERT_EQ(arts.size(), 4u);
            EXPECT_EQ(arts[0]->height(), c.fxArt);
            EXPECT_EQ(arts[0]->slot(), 1);
        } else {
            EXPECT_TRUE(arts.empty());
            EXPECT_EQ(fx1->height(), 26);
        }
        const QStringList shownTitles = titles(panel);
        EXPECT_EQ(shownTitles.contains(QStringLiteral("SENDS ON FADER")), c.titles);
        EXPECT_EQ(shownTitles.contains(QStringLiteral("FADER LAYER")), c.titles);
        EXPECT_TRUE(shownTitles.contains(QStringLiteral("MUTE GROUPS")));
        // One point less than a rendering needs must give the next one. For the sixth that is 7,
        // which has no entry in the heights because it is the sixth put into a scroll area.
        panel.resize(170, heights[size_t(c.rendering - 1)] - 1);
        settle();
        EXPECT_EQ(panel.rendering(), c.rendering + 1);
    }
    // Below the last: the sixth rendering scrolls.
    panel.resize(170, heights.back() / 2);
    settle();
    EXPECT_EQ(panel.rendering(), 7);
    const std::vector<QScrollArea*> scrolls = shown<QScrollArea>(panel);
    ASSERT_EQ(scrolls.size(), 1u);
    // The column can scroll but shows no bar for it.
    EXPECT_EQ(scrolls[0]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(titles(panel).contains(QStringLiteral("SENDS ON FADER")));
}

TEST_P(SelectPanelTest, RebuildsOnlyWhenItsRenderingOrLanguageChanges)
{
    m->setWorkspaceChannels({ Strip::ch(1), Strip::ch(2) });
    SelectPanel panel(*m);
    panel.resize(170, 2000);
    panel.show();
    settle();
    // Kept to compare identity: a rebuilt panel would hold a new button, so the same pointer after
    // the resize shows that the widgets were left alone.
    ClearSoloButton* before = shown<ClearSoloButton>(panel).front();
    panel.resize(170, 1900);
    settle();
    EXPECT_EQ(shown<ClearSoloButton>(panel).front(), before) << "the same rendering is kept";

    // The change of language rebuilds the panel, so from here on the keys are looked up again
    // instead of using the earlier pointer.
    L10n::setLanguage(AppLanguage::english);
    settle();
    ASSERT_EQ(shown<ChannelListKey>(panel).size(), 1u);
    EXPECT_EQ(shown<ChannelListKey>(panel).front()->title(), L10n::text("내 채널 보기"));
    // Makes sure that the English text differs from its Korean key. Otherwise the title check
    // above would also pass with no translation at all.
    EXPECT_NE(L10n::text("내 채널 보기"), QStringLiteral("내 채널 보기"));

    // The channel-list key leaves with the workspace list, and the panel
    // measures again without it.
    const int withList = panel.renderingHeights().front();
    m->setWorkspaceChannels({});
    settle();
    EXPECT_TRUE(shown<ChannelListKey>(panel).empty());
    EXPECT_LT(panel.renderingHeights().front(), withList);
}

TEST_P(SelectPanelTest, TargetKeysChooseTheSendsOnFaderTarget)
{
    // Three kinds of name: a real one, an empty one, and one that merely repeats "Bus 3". The
    // first alone is expected as a subtitle, because the others would tell the user nothing beyond
    // the key's label.
    sim->load({ { QStringLiteral("/bus/1/config/name"), OSC::Arg::s(QStringLiteral("Drums")) },
                { QStringLiteral("/bus/2/config/name"), OSC::Arg::s(QString()) },
                { QStringLiteral("/bus/3/config/name"), OSC::Arg::s(QStringLiteral("Bus 3")) } });
    for (const QString& a : { QStringLiteral("/bus/1/config/name"), QStringLiteral("/bus/2/config/name"),
                              QStringLiteral("/bus/3/config/name") })
        m->link()->query(a);
    // The answers arrive through the link some time after the queries, so the test waits for them
    // before it builds the panel. An assertion stops it if a name does not come.
    ASSERT_TRUE(spinUntil([&] { return m->s(QStringLiteral("/bus/1/config/name")) == QStringLiteral("Drums"); }));
    ASSERT_TRUE(spinUntil([&] { return m->s(QStringLiteral("/bus/3/config/name")) == QStringLiteral("Bus 3"); }));
    SelectPanel panel(*m);
    panel.resize(170, 2000);
    panel.show();
    settle();

    struct Case {
        SendTarget target;
        QString subtitle;
    };
    for (const Case& c : { Case { SendTarget::bus(1), QStringLiteral("Drums") }, Case { SendTarget::bus(2), QString() },
                           Case { SendTarget::bus(3), QString() }, Case { SendTarget::main(), QString() } }) {
        TargetKey* key = targetKey(panel, c.target);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->subtitle(), c.subtitle) << c.target.label().toStdString();
    }

    // Mono sends are switched on first, so that the check after the click shows that choosing a
    // target turns them off.
    m->setMonoSends(true);
    TargetKey* bus3 = targetKey(panel, SendTarget::bus(3));
    click(bus3, QPointF(bus3->width() / 2.0, bus3->height() / 2.0));
    EXPECT_EQ(m->target(), SendTarget::bus(3));
    EXPECT_FALSE(m->monoSends());
    EXPECT_TRUE(bus3->selected());
    // Pressing it again keeps it; Main LR is the way back.
    click(bus3, QPointF(10, 10));
    // The key selects and does not toggle: a second press leaves bus 3 as the target instead of
    // falling back to the main mix.
    EXPECT_EQ(m->target(), SendTarget::bus(3));
    TargetKey* fx2 = targetKey(panel, SendTarget::fx(2));
    click(fx2, QPointF(10, 10));
    EXPECT_EQ(m->target(), SendTarget::fx(2));
    TargetKey* mainKey = targetKey(panel, SendTarget::main());
    click(mainKey, QPointF(10, 10));
    EXPECT_EQ(m->target(), SendTarget::main());
    // The pointer from before is still used here, which works because choosing targets updates the
    // keys in place. The bus key must lose its light when another target takes over.
    EXPECT_FALSE(bus3->selected());
}

TEST_P(SelectPanelTest, LayerAndChannelListKeys)
{
    m->setWorkspaceChannels({ Strip::ch(3), Strip::ch(4) });
    // Starts on the other layer, so that the DCA key is unlit at first and its press makes a
    // visible change.
    m->viewChoices().setFaderLayer(FaderLayer::fxReturns);
    SelectPanel panel(*m);
    panel.resize(170, 2000);
    panel.show();
    settle();
    ASSERT_EQ(shown<ChannelListKey>(panel).size(), 1u);
    ChannelListKey* list = shown<ChannelListKey>(panel).front();
    EXPECT_EQ(list->title(), L10n::text("내 채널 보기"));

    // The list key shows the list and sends the row back to its start.
    BankScroll::shared().setX(120);
    const int64_t revision = BankScroll::shared().revision();
    click(list, QPointF(20, 10));
    EXPECT_TRUE(m->workspaceBank());
    EXPECT_EQ(list->title(), L10n::text("전체 채널 보기"));
    EXPECT_GT(BankScroll::shared().revision(), revision);
    EXPECT_EQ(BankScroll::shared().x(), 0);

    // The DCA key leaves the list and shows the DCA layer.
    LayerKey* dca = layerKey(panel, FaderLayer::dca);
    ASSERT_NE(dca, nullptr);
    EXPECT_FALSE(dca->active());
    // One press has two effects: it ends the view of the channel list and it chooses the layer.
    // The list was switched on by the click above, so both can be checked.
    click(dca, QPointF(10, 10));
    EXPECT_FALSE(m->workspaceBank());
    EXPECT_EQ(m->viewChoices().faderLayer(), FaderLayer::dca);
    EXPECT_TRUE(dca->active());
    EXPECT_FALSE(layerKey(panel, FaderLayer::fxReturns)->active());
}

TEST_P(SelectPanelTest, MuteGroupKeysFollowAndToggleTheConsole)
{
    SelectPanel panel(*m);
    panel.resize(170, 2000);
    panel.show();
    settle();
    const QString group2 = QStringLiteral("/config/mute/2");
    auto* key = qobject_cast<LitKey*>(TestMark::find(&panel, QStringLiteral("xair-mute-group:2")));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->glow(), LitKey::red);

    struct Case {
        const char* name;
        // What the console holds before the press. The type matters too, because a float 1.0 has
        // to light the key just as an integer 1 does.
        std::optional<OSC::Arg> value; // none: never reported
        bool lit;
        std::optional<int> written;    // none: the press writes nothing
    };
    // A switch the console never reported is not written: the model's
    // write gate keeps a guessed value off the console.
    const Case cases[] = {
        { "integer 1", OSC::Arg::i(1), true, 0 },
        { "float 1.0", OSC::Arg::f(1.0f), true, 0 },
        { "integer 0", OSC::Arg::i(0), false, 1 },
        { "empty cell", std::nullopt, false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value) {
            // Loading changes the simulated console alone. The model's copy is then marked stale
            // and asked for again, so the key shows a value that came over the link.
            sim->load({ { group2, *c.value } });
            m->invalidate(group2);
            reask(group2);
        } else {
            forget(group2);
        }
        settle();
        EXPECT_EQ(key->isLit(), c.lit);
        // Read from the console and not from the model, so that the last case can prove that a
        // press left the console's value alone.
        const int before = console(group2);
        click(key, QPointF(key->width() / 2.0, key->height() / 2.0));
        if (c.written) {
            // The write reaches the console asynchronously, so the test waits for the value there
            // and then for the key to follow. Starting from 1, the press writes 0 and the light
            // goes out.
            EXPECT_TRUE(spinUntil([&] { return console(group2) == *c.written; })) << console(group2);
            EXPECT_TRUE(spinUntil([&] { return key->isLit() == (*c.written != 0); }));
        } else {
            // There is no event to wait for when nothing is written, so the test gives a stray
            // write some time to arrive before it compares.
            settle(150);
            EXPECT_EQ(console(group2), before);
            EXPECT_FALSE(key->isLit());
        }
    }
}

// Runs each test above once for the XR18 and once for the XR12. The expected keys are the same on
// both, so a difference between the two models must not reach the panel.
INSTANTIATE_TEST_SUITE_P(XAir, SelectPanelTest, ::testing::Values("XR18", "XR12"), test_names::model);

} // namespace
