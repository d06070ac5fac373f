// The sends and main output cards of the channel page: which sends and
// blocks each strip kind gets on each console, row heights, the send bar's
// gestures and texts, the automix and group clicks, and the compact sizes.
#include "Dorvel/controls/ControlFixture.h"

#include "console/Law.h"
#include "controls/channel/ChCircle.h"
#include "controls/channel/ChPanBowtie.h"
#include "controls/channel/ChSendBar.h"
#include "controls/channel/ChSquareToggle.h"
#include "controls/channel/ChTitle.h"
#include "controls/shared/LitKey.h"
#include "look/Theme.h"
#include "pages/channel/ChMainOutSection.h"
#include "pages/channel/ChSendsSection.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

// make() gets a height of at least 320, and the wanted height is put in afterwards. sendsLay(200)
// thus has the other measures of a layout 320 high but a height of 200, which lets the tests try
// cards shorter than that.
ChLayout sendsLay(double height, double inner = 140)
{
    ChLayout lay = ChLayout::make(inner + 20, std::max(height, 320.0));
    lay.height = height;
    return lay;
}

class ChSendsMainOutTest : public ControlFixture {
protected:
    // Returns the newest write to the address, or nothing if there was none. The group tests need
    // that difference, because a written 0 and no write at all mean different things to them.
    std::optional<OSC::Arg> written(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it) {
            if (it->first == address)
                return it->second;
        }
        return std::nullopt;
    }
};

// Compares title, badge numbers and first bar for each strip kind, then looks closer at the FX
// sends of an X Air channel, which share the card with its bus sends.
TEST_F(ChSendsMainOutTest, SendRowsPerStripAndConsole)
{
    struct Case {
        const char* what;
        const char* model;
        Strip strip;
        const char* title;
        // On an XR18 channel the numbers start again at 1 after the six buses, since the four FX
        // sends count for themselves. That is also the one case with a heading between the two
        // groups.
        const char* numbers; // badge numbers in card order
        const char* firstAddress;
        const char* firstHelp;
        bool heading;
    };
    const Case cases[] = {
        { "X32 bus", "X32", Strip::bus(1), "Matrix Sends", "1,2,3,4,5,6", "/bus/1/mix/01/level", "Mtx 1", false },
        { "X32 main LR", "X32", Strip::lr(), "Matrix Sends", "1,2,3,4,5,6", "/lr/mix/01/level", "Mtx 1", false },
        { "XR18 channel", "XR18", Strip::ch(1), "Aux Bus Sends", "1,2,3,4,5,6,1,2,3,4", "/ch/01/mix/01/level", "Bus 1",
          true },
        { "X32 channel", "X32", Strip::ch(1), "Mix Bus Sends", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
          "/ch/01/mix/01/level", "Bus 1", false },
        { "XR18 FX return", "XR18", Strip::fxrtn(2), "Aux Bus Sends", "1,2,3,4,5,6", "/rtn/2/mix/01/level", "Bus 1",
          false },
        { "X32 DCA", "X32", Strip::dca(1), "Mix Bus Sends", "", "", "", false },
        { "XR18 DCA", "XR18", Strip::dca(1), "Aux Bus Sends", "", "", "", false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        build(QString::fromLatin1(k.model));
        ChSendsSection card(*m, k.strip, sendsLay(600));
        settle();
        EXPECT_EQ(card.cardTitle(), QString::fromLatin1(k.title));
        QStringList numbers;
        for (const ChSendBar* bar : card.bars())
            numbers << QString::number(bar->number());
        EXPECT_EQ(numbers.join(QLatin1Char(',')), QString::fromLatin1(k.numbers));
        EXPECT_EQ(card.fxHeading() != nullptr, k.heading);
        // DCAs have no sends, so there is no first bar to look at. Their title is still checked
        // above, as it depends on the console alone.
        if (card.bars().empty())
            continue;
        ChSendBar* first = card.bars().front();
        EXPECT_EQ(first->address(), QString::fromLatin1(k.firstAddress));
        first->grab();
        EXPECT_EQ(first->toolTip(), QString::fromLatin1(k.firstHelp));
    }
    // The X Air channel's FX sends are FX strips on mix numbers 7 to 10.
    build(QStringLiteral("XR18"));
    // With a name heard, the help text reads FX 1 · Plate. The destinations in the table have no
    // name heard and show just their kind and number.
    hear(QStringLiteral("/fxsend/1/config/name"), OSC::Arg::s(QStringLiteral("Plate")));
    ChSendsSection card(*m, Strip::ch(1), sendsLay(600));
    settle();
    // Index 6 is the first bar after the six bus sends. Its badge says 1, but its address uses mix
    // number 07.
    ChSendBar* fx1 = card.bars()[6];
    EXPECT_EQ(fx1->address(), QStringLiteral("/ch/01/mix/07/level"));
    EXPECT_EQ(fx1->destination(), Strip::fxsend(1));
    fx1->grab();
    EXPECT_EQ(fx1->toolTip(), QStringLiteral("FX 1 · Plate"));
}

// The height left after margins, title and gaps is shared among the rows and then held between 12
// and 26. A heading takes another 24 off.
TEST_F(ChSendsMainOutTest, RowHeightsStayWithin12And26)
{
    const MixerProfile xr18 = MixerProfile::detect(QStringLiteral("XR18"));
    const MixerProfile x32 = MixerProfile::detect(QStringLiteral("X32"));
    struct Case { const char* what; MixerProfile profile; Strip strip; double height; double want; };
    // The spacing is 5 in a card 460 high or more and 2 below that. The very short X32 card would
    // get (200 - 20 - 24 - 4 - 15 × 2) / 16 = 7.6 and is raised to 12. The tall bus card would get
    // (900 - 20 - 24 - 4 - 5 × 5) / 6 = 137.8 and is held at 26. A strip with no sends gets 26
    // too, without a division by zero rows.
    const Case cases[] = {
        // 600 - 20 - 24 - 24 - 4 - 9 × 5 = 483 over ten rows.
        { "XR18 channel, heading counted", xr18, Strip::ch(1), 600, 26 },
        { "XR18 channel, short card", xr18, Strip::ch(1), 330, 24 }, // (330 - 20 - 24 - 24 - 4 - 9 × 2) / 10
        { "X32 channel, short card", x32, Strip::ch(1), 330, (330 - 20 - 24 - 4 - 15 * 2) / 16.0 }, // 15.75
        { "X32 channel, very short", x32, Strip::ch(1), 200, 12 },
        { "X32 bus, tall", x32, Strip::bus(1), 900, 26 },
        { "no sends", x32, Strip::dca(1), 600, 26 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ChSendsSection::Lists lists = ChSendsSection::lists(k.strip, k.profile);
        EXPECT_NEAR(ChSendsSection::rowHeight(sendsLay(k.height), lists), k.want, 1e-9);
    }
    EXPECT_DOUBLE_EQ(ChSendsSection::spacing(sendsLay(459.9)), 2);
    EXPECT_DOUBLE_EQ(ChSendsSection::spacing(sendsLay(460)), 5);
}

// Sixteen rows of 12 with fifteen gaps of 2 need 222, more than the 200 the card has. Rows that
// would run over are hidden rather than squeezed below the lowest height.
TEST_F(ChSendsMainOutTest, AShortCardLeavesOutRowsThatDoNotFit)
{
    build(QStringLiteral("X32"));
    ChSendsSection card(*m, Strip::ch(1), sendsLay(200));
    card.resize(160, 200);
    card.show();
    settle();
    int shown = 0;
    for (ChSendBar* bar : card.bars()) {
        // Holds for the hidden bars as well, so it comes before the visibility check.
        EXPECT_EQ(bar->height(), 12);
        if (!bar->isVisible())
            continue;
        ++shown;
        // The bar's position is turned into the card's coordinates, because its own geometry is
        // relative to its direct parent. The bottom margin of 10 has to stay free.
        const QRect inCard(bar->mapTo(&card, QPoint(0, 0)), bar->size());
        EXPECT_LE(inCard.bottom(), card.height() - 10) << bar->number();
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 16);
    EXPECT_TRUE(card.bars()[size_t(shown - 1)]->isVisible()) << "the first rows are the ones shown";
}

class ChSendBarTest : public ChSendsMainOutTest {
protected:
    // Makes a bar for the send of channel 1 to bus 1. It is given the current model, so call it
    // after build() and let the bar go before the next build(), as the loops below do by creating
    // it inside their body.
    std::unique_ptr<ChSendBar> bar(double rowH = 24)
    {
        auto made = std::make_unique<ChSendBar>(*m, 1, address, SendTarget::bus(1), Theme::solo, rowH);
        made->resize(128, int(rowH)); // a bar 100 wide
        return made;
    }
    // Reads what the model now holds, not what was recorded as sent. The address must have been
    // heard or written before, since the result of peek() is used without a check.
    double value() const { return m->box(address).peek()->asFloat().value_or(NAN); }
    const QString address = QStringLiteral("/ch/01/mix/01/level");
};

// A drag adds its distance as a share of the bar's width to the level at the press, so with a bar
// 100 wide one pixel is 0.01.
TEST_F(ChSendBarTest, DragsSweepTheBarWidth)
{
    struct Case { const char* what; double dx; Qt::KeyboardModifiers keys; double want; };
    // From 0.4, a drag of 50 gives 0.4 + 50 / 100 = 0.9. With Alt held, 100 counts for a fifth:
    // 0.4 + 1 / 5 = 0.6. Drags of 300 either way go past the ends and stop at 1 and 0.
    const Case cases[] = {
        { "half the width", 50, Qt::NoModifier, 0.9 },
        { "full width in fine mode: a fifth", 100, Qt::AltModifier, 0.6 },
        { "past the right end", 300, Qt::NoModifier, 1.0 },
        { "past the left end", -300, Qt::NoModifier, 0.0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        build();
        hear(address, OSC::Arg::f(0.4f));
        auto b = bar();
        // The expected values rest on this width. If the bar's inner measures change, this stops
        // the test here rather than letting the drags fail with puzzling numbers.
        ASSERT_DOUBLE_EQ(b->barRect().width(), 100);
        const QPointF from = b->barRect().center();
        press(b.get(), from, k.keys);
        moveTo(b.get(), from + QPointF(1, 0), k.keys);
        advance(0.02);
        moveTo(b.get(), from + QPointF(k.dx, 0), k.keys);
        release(b.get(), from + QPointF(k.dx, 0), k.keys);
        // The tolerance shows that a drag is not snapped to the 1023 steps of the fader grid: 0.9
        // is 920.7 steps, and the nearest step would be off by about 0.0003.
        EXPECT_NEAR(value(), k.want, 1e-5);
    }
}

// Covers the double click on both console families, then the text, text colour and opacity for a
// few levels, and last the font size of the badge.
TEST_F(ChSendBarTest, DoubleClickIsUnityAndTextsFollowTheLevel)
{
    // Unity is the grid point 767/1023, a hair below 0 dB: it reads 0.0 on
    // both families, never -0.0.
    for (const char* model : { "XR18", "X32" }) {
        SCOPED_TRACE(model);
        build(QString::fromLatin1(model));
        hear(address, OSC::Arg::f(0.2f));
        auto b = bar();
        doubleClick(b.get(), b->barRect().center());
        // 767 / 1023 is 0.74976. Near unity the fader law is 40 × value - 30, so this comes to
        // about -0.01 dB, which plain rounding to one decimal would print as -0.0.
        EXPECT_NEAR(value(), 767.0 / 1023.0, 1e-7);
        b->grab();
        EXPECT_EQ(b->shownText(), QStringLiteral("0.0"));
    }
    EXPECT_NEAR(Law::faderValue(0), 767.0 / 1023.0, 1e-12);

    struct Case { const char* what; std::optional<float> level; const char* text; bool dark; double opacity; };
    // A send that was not heard is faded to 0.45 and shows the waiting text, whereas a heard 0
    // shows -∞ at full opacity. 0.9 reads 40 × 0.9 - 30 = +6.0 and takes dark text.
    const Case cases[] = {
        { "not heard", std::nullopt, "대기", false, 0.45 },
        { "unity", 0.75f, "0.0", false, 1 },
        { "above 0.8", 0.9f, "+6.0", true, 1 },
        { "bottom", 0.0f, "-∞", false, 1 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        build();
        if (k.level)
            hear(address, OSC::Arg::f(*k.level));
        auto shown = bar(14);
        shown->grab();
        EXPECT_EQ(shown->shownText(), QString::fromUtf8(k.text));
        EXPECT_DOUBLE_EQ(shown->opacity(), k.opacity);
        EXPECT_EQ(ChSendBar::darkText(k.level.value_or(0)), k.dark);
    }
    // At 18 even the two digits of 12 get the full size of 13. At 17 the size depends on the
    // digits: 9 gets 11, and 10 gets 9.5.
    EXPECT_DOUBLE_EQ(ChSendBar::badgeFontSize(18, 12), 13);
    EXPECT_DOUBLE_EQ(ChSendBar::badgeFontSize(17, 9), 11);
    EXPECT_DOUBLE_EQ(ChSendBar::badgeFontSize(17, 10), 9.5);
}

// Pins which blocks a strip gets, apart from any widget. In this table the mono key goes with the
// X32 strips whose first flag is set, and with none of the X Air strips.
TEST(ChMainOutBlocks, PerStripKindOnBothFamilies)
{
    using B = ChMainOutSection::Blocks;
    const MixerProfile xr18 = MixerProfile::detect(QStringLiteral("XR18"));
    const MixerProfile x32 = MixerProfile::detect(QStringLiteral("X32"));
    // The second flag is the pan or balance block, the one that main LR keeps. The third is true
    // for channels alone, and on an X32 for channel 8 but not channel 9. An empty pair of braces
    // stands for a strip with no blocks at all.
    struct Case { const char* what; MixerProfile profile; Strip strip; B want; bool mono; };
    const Case cases[] = {
        { "XR18 channel", xr18, Strip::ch(16), { true, true, true, true, true }, false },
        { "X32 channel 8", x32, Strip::ch(8), { true, true, true, true, true }, true },
        { "X32 channel 9", x32, Strip::ch(9), { true, true, false, true, true }, true },
        { "XR18 FX return", xr18, Strip::fxrtn(1), { true, true, false, true, true }, false },
        { "X32 aux input", x32, Strip::auxin(1), { true, true, false, true, true }, true },
        { "XR18 aux", xr18, Strip::aux(), { true, true, false, true, true }, false },
        { "XR18 bus", xr18, Strip::bus(1), { false, true, false, true, true }, false },
        { "X32 bus", x32, Strip::bus(1), { true, true, false, true, true }, true },
        { "X32 FX send", x32, Strip::fxsend(1), { false, false, false, true, true }, false },
        { "XR18 main LR", xr18, Strip::lr(), { false, true, false, false, false }, false },
        { "X32 main LR", x32, Strip::lr(), { false, true, false, false, false }, false },
        { "X32 mono", x32, Strip::mono(), {}, false },
        { "X32 DCA", x32, Strip::dca(1), {}, false },
        { "X32 matrix", x32, Strip::mtx(1), {}, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(ChMainOutSection::blocks(k.strip, k.profile), k.want);
        EXPECT_EQ(ChMainOutSection::hasMono(k.strip, k.profile), k.mono);
    }
}

// The card's view of the main LR row above: blocks that are left out give a null key or an empty
// list. The balance value waits for the console like any other, even though its title is there
// from the start.
TEST_F(ChSendsMainOutTest, MainLRShowsBalanceOnly)
{
    build(QStringLiteral("X32"));
    ChMainOutSection card(*m, Strip::lr(), sendsLay(600));
    settle();
    ASSERT_TRUE(card.panTitle());
    EXPECT_EQ(card.panTitle()->text(), QStringLiteral("Balance"));
    EXPECT_EQ(card.panValue()->text(), QStringLiteral("대기"));
    EXPECT_FALSE(card.lrKey());
    EXPECT_TRUE(card.automixCircles().empty());
    EXPECT_TRUE(card.dcaCircles().empty());
    EXPECT_TRUE(card.muteKeys().empty());
    hear(QStringLiteral("/lr/mix/pan"), OSC::Arg::f(0.5f));
    settle();
    EXPECT_NE(card.panValue()->text(), QStringLiteral("대기"));
}

// The two kinds of click follow different rules. The automix group is one choice, so a click
// replaces it or, on the lit circle, sets it to 0. DCA and mute groups are bit masks, so a click
// flips one bit and has to keep the others.
TEST_F(ChSendsMainOutTest, AutomixAndGroupClicksWriteFromWhatIsShown)
{
    const QString group = QStringLiteral("/ch/01/automix/group");
    const QString dca = QStringLiteral("/ch/01/grp/dca");
    struct Case { const char* what; const char* address; int before; int click; int want; };
    // DCA n is bit n - 1. The mask 5 holds DCAs 1 and 3, so clicking 3 takes off 4 and leaves 1,
    // and clicking 2 adds 2 and gives 7. Mute group 4 adds 8 to 1 and gives 9.
    const Case cases[] = {
        { "X while X", "/ch/01/automix/group", 1, 1, 0 },
        { "Y while X", "/ch/01/automix/group", 1, 2, 2 },
        { "X while none", "/ch/01/automix/group", 0, 1, 1 },
        { "DCA 3 of 5", "/ch/01/grp/dca", 5, 3, 1 },
        { "DCA 2 of 5", "/ch/01/grp/dca", 5, 2, 7 },
        { "mute group 4 of 1", "/ch/01/grp/mute", 1, 4, 9 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        build();
        const QString address = QString::fromLatin1(k.address);
        hear(address, OSC::Arg::i(k.before));
        ChMainOutSection card(*m, Strip::ch(1), sendsLay(600));
        // The heard mask has to reach the card before the click, as the new value is worked out
        // from it.
        settle();
        QAbstractButton* target = nullptr;
        // The lists count from 0 and the table from 1. For the automix group, click 1 is X and
        // click 2 is Y, the same numbers that are written.
        if (address == group)
            target = card.automixCircles()[size_t(k.click - 1)];
        else if (address == dca)
            target = card.dcaCircles()[size_t(k.click - 1)];
        else
            target = card.muteKeys()[size_t(k.click - 1)];
        target->click();
        EXPECT_EQ(written(address), OSC::Arg::i(k.want));
        EXPECT_FALSE(m->manualEdits().entry()) << "not an undoable edit";
    }
    // The lamps show the mask.
    build();
    hear(dca, OSC::Arg::i(5));
    ChMainOutSection card(*m, Strip::ch(1), sendsLay(600));
    settle();
    std::vector<bool> lit;
    for (const ChCircle* c : card.dcaCircles())
        lit.push_back(c->lit());
    // Mask 5 is 1 + 4, so the first and third lamps are lit. There are four of them, as the
    // default console is not an X32.
    EXPECT_EQ(lit, (std::vector<bool> { true, false, true, false }));
}

// One click for each kind of group with nothing heard, each of which must leave the record empty.
TEST_F(ChSendsMainOutTest, AGroupClickBeforeTheMaskArrivesWritesNothing)
{
    // The console holds other memberships the card has not heard yet: a
    // click must not write a mask of one bit over them.
    ChMainOutSection card(*m, Strip::ch(1), sendsLay(600));
    settle();
    card.dcaCircles()[1]->click();
    card.muteKeys()[0]->click();
    card.automixCircles()[0]->click();
    EXPECT_FALSE(written(QStringLiteral("/ch/01/grp/dca")));
    EXPECT_FALSE(written(QStringLiteral("/ch/01/grp/mute")));
    EXPECT_FALSE(written(QStringLiteral("/ch/01/automix/group")));
    EXPECT_DOUBLE_EQ(card.muteKeys()[0]->faceOpacity(), 0.45);
    // A heard 0 is a real answer, no groups, and not the same as no answer. The key goes from 0.45
    // to full opacity although the mask has no bit set.
    hear(QStringLiteral("/ch/01/grp/mute"), OSC::Arg::i(0));
    settle();
    EXPECT_DOUBLE_EQ(card.muteKeys()[0]->faceOpacity(), 1.0);
}

TEST_F(ChSendsMainOutTest, MuteRowsAndCompactSizes)
{
    build(QStringLiteral("X32"));
    struct Case { double height; double inner; std::vector<int> muteRows; int dca; int bowtie; QSize key; };
    // Six mute keys fit in one row above an inner width of 180 and split into three and three at
    // 180. On an X32 the height changes the bowtie, the LR key and the automix circles, but not
    // the DCA circles or mute keys, which have their small size at any of these heights.
    const Case cases[] = {
        { 600, 180, { 3, 3 }, 24, 38, QSize(26, 23) },
        { 600, 181, { 6 }, 24, 38, QSize(26, 23) },
        { 459.9, 200, { 6 }, 24, 24, QSize(26, 23) },
        { 460, 200, { 6 }, 24, 38, QSize(26, 23) },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.height << " " << k.inner);
        ChMainOutSection card(*m, Strip::ch(1), sendsLay(k.height, k.inner));
        settle();
        EXPECT_EQ(card.muteRows(), k.muteRows);
        // Eight DCAs always make two rows of four here, whatever the width, unlike the mute keys.
        EXPECT_EQ(card.dcaRows(), (std::vector<int> { 4, 4 }));
        EXPECT_EQ(card.dcaCircles().front()->width(), k.dca);
        EXPECT_EQ(card.bowtie()->height(), k.bowtie);
        EXPECT_EQ(card.muteKeys().front()->size(), k.key);
        EXPECT_EQ(card.lrKey()->height(), k.height < 460 ? 22 : 26);
        EXPECT_EQ(card.automixCircles().front()->width(), k.height < 460 ? 24 : 30);
        ASSERT_TRUE(card.monoKey());
    }
    // X Air: four of each, in one row, at the regular sizes unless compact.
    build(QStringLiteral("XR18"));
    for (double height : { 459.9, 460.0 }) {
        ChMainOutSection card(*m, Strip::ch(1), sendsLay(height, 140));
        settle();
        // On an X Air the same limit also shrinks the DCA circles and mute keys, down to the sizes
        // the X32 uses throughout.
        const bool small = height < 460;
        EXPECT_EQ(card.muteRows(), (std::vector<int> { 4 }));
        EXPECT_EQ(card.dcaRows(), (std::vector<int> { 4 }));
        EXPECT_EQ(card.dcaCircles().front()->width(), small ? 24 : 30);
        EXPECT_EQ(card.muteKeys().front()->size(), small ? QSize(26, 23) : QSize(30, 28));
        EXPECT_FALSE(card.monoKey());
    }
}

} // namespace
