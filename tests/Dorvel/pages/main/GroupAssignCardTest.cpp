// The main page's group assignment card on a recording model: masks read
// and written bit by bit (hidden bits kept), the key grids by group count
// and height, column widths, tooltips, and strips without groups.
#include "../../controls/ControlFixture.h"
#include "../../controls/ControlsSupport.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "pages/main/GroupAssignCard.h"

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

// Cards are built at a chosen size because the key grid depends on the height; the default of 560
// by 320 serves the tests that look only at masks and tooltips.
class GroupAssignCardTest : public ControlFixture {
protected:
    std::unique_ptr<GroupAssignCard> card(const Strip& s, QSize size = { 560, 320 })
    {
        auto c = std::make_unique<GroupAssignCard>(*m, s);
        c->resize(size);
        c->show();
        controls_test::settle(5);
        return c;
    }
    // Searches backwards, so that repeated writes to one mask give the latest.
    std::optional<int64_t> lastInt(const QString& address) const
    {
        for (auto it = rec.sets.rbegin(); it != rec.sets.rend(); ++it)
            if (it->first == address)
                return it->second.asInt();
        return std::nullopt;
    }
    // Gives the lit states in key order, so position n stands for bit n of the mask and a whole
    // mask can be compared at once.
    std::vector<bool> lit(const std::vector<GroupKey*>& keys) const
    {
        std::vector<bool> out;
        for (GroupKey* k : keys)
            out.push_back(k->lit());
        return out;
    }
};

TEST_F(GroupAssignCardTest, AClickFlipsOnlyItsOwnBit)
{
    const QString dca = QStringLiteral("/ch/01/grp/dca");
    const QString mute = QStringLiteral("/ch/01/grp/mute");
    // 5 is binary 101 and lights DCA keys 1 and 3; the mute mask 8 is bit 3 and lights the fourth
    // key.
    hear(dca, OSC::Arg::i(5));
    hear(mute, OSC::Arg::i(0x8));
    const auto c = card(Strip::ch(1));
    ASSERT_EQ(c->dcaKeys().size(), 4u);
    EXPECT_EQ(lit(c->dcaKeys()), (std::vector<bool> { true, false, true, false }));
    EXPECT_EQ(lit(c->muteKeys()), (std::vector<bool> { false, false, false, true }));
    struct Case {
        GroupKey* key;
        QString address;
        int64_t written;
    };
    // A click flips one bit of the mask last fed in and writes the whole mask: 5 with bit 1
    // flipped is 7, then 7 with bit 0 flipped is 6, and mute 8 with bit 0 flipped is 9. The order
    // of the cases matters, because the second starts from the first one's result.
    for (const Case& x : { Case { c->dcaKeys()[1], dca, 7 }, Case { c->dcaKeys()[0], dca, 6 },
                           Case { c->muteKeys()[0], mute, 0x9 } }) {
        x.key->click();
        EXPECT_EQ(lastInt(x.address), x.written);
        // Feeds the written mask back so that the next click starts from it.
        report(x.address, OSC::Arg::i(int32_t(x.written)));
    }
    EXPECT_EQ(lit(c->dcaKeys()), (std::vector<bool> { false, true, true, false }));
}

TEST_F(GroupAssignCardTest, GridsFollowTheGroupCountAndHeight)
{
    using Grid = GroupAssignCard::Grid;
    struct Case {
        int count;
        double height;
        Grid grid;
    };
    // The first two numbers of a grid are its columns and its key width, as the placed keys below
    // confirm. Four groups change from two columns to one when the height reaches 244; the six and
    // eight group cases have three columns.
    for (const Case& c : { Case { 8, 400, { 3, 36, 38 } }, Case { 6, 100, { 3, 36, 38 } }, Case { 4, 243, { 2, 38, 40 } },
                           Case { 4, 244, { 1, 44, 0 } } })
        EXPECT_EQ(GroupAssignCard::grid(c.count, c.height), c.grid) << c.count << " at " << c.height;
    struct Width {
        bool x32;
        double area;
        double w;
    };
    // The column takes a quarter of the area, and on the X32 it is held between 126 and 170: 400
    // would give 100 and is raised to 126, 600 gives 150, and 900 would give 225 and is cut to
    // 170. The other family has no such limits in these cases.
    for (const Width& c : { Width { true, 400, 126 }, Width { true, 600, 150 }, Width { true, 900, 170 },
                            Width { false, 400, 100 }, Width { false, 900, 225 } })
        EXPECT_EQ(GroupAssignCard::columnWidth(c.x32, c.area), c.w);

    // Card heights of 360 and 240 fall on either side of the change from one column to two.
    const auto tall = card(Strip::ch(3), { 560, 360 });
    EXPECT_EQ(tall->dcaKeys()[0]->width(), 44);
    EXPECT_EQ(tall->dcaKeys()[0]->x(), tall->dcaKeys()[3]->x()) << "one column";
    const auto low = card(Strip::ch(3), { 560, 240 });
    EXPECT_EQ(low->dcaKeys()[0]->width(), 38);
    EXPECT_EQ(low->dcaKeys()[0]->y(), low->dcaKeys()[1]->y()) << "two by two";
    EXPECT_EQ(low->dcaKeys()[0]->x(), low->dcaKeys()[2]->x());

    build(QStringLiteral("X32"));
    // Eight DCA keys in rows of three start new rows at indices 3 and 6, which is why those two
    // are compared below.
    const auto x32 = card(Strip::bus(1));
    ASSERT_EQ(x32->dcaKeys().size(), 8u);
    ASSERT_EQ(x32->muteKeys().size(), 6u);
    EXPECT_EQ(x32->dcaKeys()[0]->width(), 36);
    EXPECT_EQ(x32->dcaKeys()[2]->y(), x32->dcaKeys()[0]->y());
    EXPECT_GT(x32->dcaKeys()[3]->y(), x32->dcaKeys()[0]->y()) << "rows of three";
    EXPECT_GT(x32->dcaKeys()[6]->y(), x32->dcaKeys()[3]->y());

    // Side by side in the narrowest columns (a 1280-point window) the DCA
    // and mute grids stay two grids: the space between them is well wider
    // than the space between keys.
    for (const int width : { 440, 560, 720 }) {
        const auto c = card(Strip::ch(1), { width, 320 });
        // QRect::right() is left + width - 1, so one is added to get the true edge; without it
        // both gaps would come out a point too wide.
        const auto right = [](const GroupKey* k) { return k->geometry().right() + 1; };
        const int inner = c->dcaKeys()[1]->x() - right(c->dcaKeys()[0]);
        // The DCA key at index 2 ends the first row of three, so this is the gap from the DCA
        // grid's right side to the first mute key.
        const int between = c->muteKeys()[0]->x() - right(c->dcaKeys()[2]);
        EXPECT_GE(between, 3 * inner) << width;
        EXPECT_GE(c->dcaKeys()[0]->width(), 30) << width;
    }
}

TEST_F(GroupAssignCardTest, StripsWithoutGroupsAndTooltips)
{
    for (const Strip& s : { Strip::dca(1), Strip::lr(), Strip::mtx(1) }) {
        const auto c = card(s);
        EXPECT_TRUE(c->dcaKeys().empty());
        EXPECT_TRUE(c->muteKeys().empty());
    }
    // The DCA tooltip is compared with a fixed Korean text, so the language must be set before the
    // card is made.
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
    // Mask 8 puts the channel in mute group 4, so that key's tooltip offers to take it out, while
    // the DCA 2 key, which has no mask set here, offers to put it in.
    hear(QStringLiteral("/ch/02/grp/mute"), OSC::Arg::i(8));
    const auto c = card(Strip::ch(2));
    EXPECT_EQ(c->dcaKeys()[1]->tooltip(), QStringLiteral("DCA 2 넣기"));
    EXPECT_EQ(c->muteKeys()[3]->tooltip(), L10n::text(QStringLiteral("뮤트 그룹 ")) + QStringLiteral("4 빼기"));
}

} // namespace
