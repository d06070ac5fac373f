// The mute-group squares, the assign circles and their DCA and automix
// popovers against the simulated console of both families: which cells and
// circles light, what is dimmed before the console reports, and the exact
// masks and group values a click writes.
#include "StripSimFixture.h"

#include "controls/Knob.h"
#include "l10n/L10n.h"
#include "model/MixerLinkPort.h"
#include "strips/AssignCircles.h"
#include "strips/AutomixPopover.h"
#include "strips/ChannelDragProtection.h"
#include "strips/DCAAssignPopover.h"
#include "strips/MuteGroupSquares.h"
#include "ParamNames.h"

#include <QImage>

using namespace controls_test;

namespace {

// Checks MuteGroupSquares, AssignCircles and the two popovers, DCAAssignPopover and
// AutomixPopover, on channel 2 in most cases. Mute and DCA membership are bit masks, group n being
// bit n - 1, and a click sends the whole mask with one bit changed, so the mask must be known
// before a click may write. The automix group is a plain index instead: 0 for OFF, 1 for X, 2 for
// Y. Tests put values on the console, settle, then read widget state, rendered pixels or the value
// that console() reports after a click.
class GroupIndicatorsTest : public StripSimFixture {
protected:
    const QString muteMask = QStringLiteral("/ch/02/grp/mute");
    const QString dcaMask = QStringLiteral("/ch/02/grp/dca");
    const QString amixGroup = QStringLiteral("/ch/02/automix/group");
    const QString amixWeight = QStringLiteral("/ch/02/automix/weight");
};

// A widget drawn over black.
QImage onBlack(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // Only DrawChildren is passed, which leaves out the window background; the black fill stays
    // visible behind the drawing, and anything drawn with less opacity comes out darker.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Mean brightness of the middle part of a rectangle (the whole height of a
// thin one).
double brightness(const QImage& image, const QRectF& area)
{
    // Tall areas lose 2 pixels at the top and bottom to keep the border out of the mean; a
    // one-pixel line would vanish that way, so it is taken whole.
    const qreal dy = area.height() > 4 ? 2 : 0;
    // Cuts 30 % off each side: an area 10 by 10 at whole coordinates leaves the middle 4 by 6
    // pixels.
    const QRect r = area.adjusted(area.width() * 0.3, dy, -area.width() * 0.3, -dy).toRect();
    double sum = 0;
    int n = 0;
    // bottom() and right() of a QRect are the last pixels inside it, hence the <= in both loops.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            sum += qGray(image.pixel(x, y));
            ++n;
        }
    }
    // A rectangle with no pixels gives 0 and not a division by zero.
    return n ? sum / n : 0;
}

TEST_P(GroupIndicatorsTest, MuteSquaresShowMembershipAndWriteTheWholeMaskWithOneBitFlipped)
{
    MuteGroupSquares squares(*m, muteMask);
    squares.resize(80, 10);
    squares.show();
    EXPECT_TRUE(isChannelDragProtected(&squares));
    EXPECT_EQ(squares.count(), x32() ? 6 : 4);

    // 5 is 0b101, so groups 1 and 3 are members, at cell indexes 0 and 2.
    put(muteMask, 5);
    settle();
    for (int i = 0; i < squares.count(); ++i)
        EXPECT_EQ(squares.cell(i).member, i == 0 || i == 2) << "cell " << i + 1;

    struct Click {
        int cell; // 1-based
        int expected;
    };
    // Each result is 5 with one bit flipped: cell 3 removes 4 and leaves 1, cell 2 adds 2 and
    // gives 7, cell 1 removes 1 and leaves 4.
    for (const Click c : { Click { 3, 1 }, Click { 2, 7 }, Click { 1, 4 } }) {
        // The mask goes back to 5 before every click, so the expected values do not build on one
        // another.
        put(muteMask, 5);
        settle();
        click(&squares, squares.cellRect(c.cell - 1, squares.count()).center());
        EXPECT_TRUE(spinUntil([&] { return console(muteMask) == c.expected; }))
            << "cell " << c.cell << ": console " << console(muteMask);
    }
    // helpText takes the index from 0 and names the group from 1.
    EXPECT_EQ(MuteGroupSquares::helpText(2), L10n::text(QStringLiteral("뮤트 그룹 {0}"), 3));
}

TEST_P(GroupIndicatorsTest, MuteSquaresIgnoreClicksUntilTheMaskIsKnown)
{
    // Group 2 is the only member, which leaves cell 1 a plain outline to measure in both pictures.
    put(muteMask, 0b10);
    MuteGroupSquares squares(*m, muteMask);
    squares.resize(80, 10);
    squares.show();
    settle();
    const QRectF cell1 = squares.cellRect(0, squares.count());
    // Taken while the mask is still known, as the reference for the dimmed picture below.
    const QImage knownShot = onBlack(squares);
    forget(muteMask);
    settle();
    EXPECT_FALSE(squares.known());
    // Nothing is shown as a member, and the row is drawn dimmer: the
    // outline of the non-member cell 1 loses brightness.
    for (int i = 0; i < squares.count(); ++i)
        EXPECT_FALSE(squares.cell(i).member);
    const QImage unknownShot = onBlack(squares);
    // One pixel high along the top edge of cell 1, so brightness() measures the outline and not
    // the empty middle.
    const QRectF outline(cell1.left(), cell1.top(), cell1.width(), 1);
    EXPECT_LT(brightness(unknownShot, outline), brightness(knownShot, outline) * 0.6);

    click(&squares, cell1.center());
    settle(150);
    EXPECT_EQ(console(muteMask), 0b10) << "a click on an unknown mask must not overwrite the other groups";
    // The click must not have put a guessed mask into the model either.
    EXPECT_FALSE(m->known(muteMask));
}

TEST_P(GroupIndicatorsTest, AnEngagedGroupBrightensOnlyItsMemberCells)
{
    MuteGroupSquares squares(*m, muteMask);
    squares.resize(90, 10);
    squares.show();
    put(muteMask, 0b0011);      // member of groups 1 and 2
    put(QStringLiteral("/config/mute/1"), 1);
    put(QStringLiteral("/config/mute/2"), 0);
    put(QStringLiteral("/config/mute/3"), 1);
    put(QStringLiteral("/config/mute/4"), 0);
    settle();
    const QImage shot = onBlack(squares);
    const int n = squares.count();
    EXPECT_TRUE(squares.cell(0).engaged);
    // Both cells are members and only group 1 is engaged, so the difference comes from the
    // engagement alone; the margin is 10 of 255 grey levels.
    EXPECT_GT(brightness(shot, squares.cellRect(0, n)), brightness(shot, squares.cellRect(1, n)) + 10);
    // Non-members look the same, engaged (3) or not (4).
    EXPECT_NEAR(brightness(shot, squares.cellRect(2, n)), brightness(shot, squares.cellRect(3, n)), 0.5);
}

TEST_P(GroupIndicatorsTest, CirclesExistForTheRightStrips)
{
    // The DCA column holds for both families, while automix has a column for each: channel 9 has
    // the circle in the XR18 run and not in the X32 run.
    struct Case {
        Strip strip;
        bool dca;
        bool automixXAir;
        bool automixX32;
    };
    const Case cases[] = {
        { Strip::ch(1), true, true, true },
        { Strip::ch(8), true, true, true },
        { Strip::ch(9), true, true, false },
        { Strip::bus(1), true, false, false },
        { Strip::fxsend(1), true, false, false },
        { Strip::fxrtn(1), true, false, false },
        { Strip::aux(), true, false, false },
        { Strip::dca(1), false, false, false },
        { Strip::mtx(1), false, false, false },
        { Strip::lr(), false, false, false },
        { Strip::mono(), false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip.base().toStdString());
        AssignCircles circles(*m, c.strip);
        EXPECT_EQ(circles.dcaCircle().has_value(), c.dca);
        EXPECT_EQ(circles.automixCircle().has_value(), x32() ? c.automixX32 : c.automixXAir);
        // Where there is no circle, asking for the popover has to give null instead of one without
        // a group to set.
        if (!circles.automixCircle()) {
            EXPECT_EQ(circles.openAutomix(), nullptr);
        }
    }
}

TEST_P(GroupIndicatorsTest, DcaCircleShowsTheFocusedOrLowestMember)
{
    // The higher member has to exist in the family under test: the XR18 run has only four DCAs, so
    // it uses 4 where X32 uses 5.
    const int high = x32() ? 5 : 4;
    // DCA 2 and DCA high as bits: 0b10010 on X32, 0b1010 on XR18.
    put(dcaMask, (1 << 1) | (1 << (high - 1)));
    AssignCircles circles(*m, Strip::ch(2));
    struct Case {
        const char* name;
        std::optional<int> dcaSelect;
        Strip selected;
        QString shown;
    };
    // Which number is shown is settled in this order: dcaSelect if the channel is in that DCA,
    // then a selected DCA strip, then the lowest member. A focus on DCA 3 matches no set bit and
    // falls back to 2.
    const Case cases[] = {
        { "no focus", std::nullopt, Strip::ch(1), QStringLiteral("2") },
        { "focus on the higher member", high, Strip::ch(1), QString::number(high) },
        { "focus on a DCA it is not in", 3, Strip::ch(1), QStringLiteral("2") },
        { "the higher DCA's strip selected", std::nullopt, Strip::dca(high), QString::number(high) },
        { "dcaSelect wins over the selection", 2, Strip::dca(high), QStringLiteral("2") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Focus and selection are both set on every pass, so nothing carries over from the case
        // before.
        m->setDcaSelect(c.dcaSelect);
        m->setSelected(c.selected);
        const std::optional<AssignCircles::Circle> circle = circles.dcaCircle();
        ASSERT_TRUE(circle);
        EXPECT_EQ(circle->text, c.shown);
        EXPECT_TRUE(circle->lit);
        EXPECT_EQ(circle->opacity, 1.0);
        // The help lists every member, whichever of them the circle shows.
        EXPECT_EQ(circle->help, QStringLiteral("DCA 2, ") + QString::number(high)
                                    + L10n::text(" — 누르면 DCA Groups"));
    }
}

TEST_P(GroupIndicatorsTest, AutomixCircleNamesTheGroup)
{
    AssignCircles circles(*m, Strip::ch(2));
    struct Case {
        int value;
        QString text;
        bool lit;
        QString name;
    };
    // OFF leaves the circle empty and unlit, yet its name still appears in the help text.
    for (const Case& c : { Case { 1, QStringLiteral("X"), true, QStringLiteral("X") },
                           Case { 2, QStringLiteral("Y"), true, QStringLiteral("Y") },
                           Case { 0, QString(), false, QStringLiteral("OFF") } }) {
        SCOPED_TRACE(c.value);
        put(amixGroup, c.value);
        const std::optional<AssignCircles::Circle> circle = circles.automixCircle();
        ASSERT_TRUE(circle);
        EXPECT_EQ(circle->text, c.text);
        EXPECT_EQ(circle->lit, c.lit);
        EXPECT_EQ(circle->help, L10n::text("오토믹스 ") + c.name + L10n::text(" — 누르면 오토믹스 설정"));
    }
}

TEST_P(GroupIndicatorsTest, CircleSpacingFollowsTheWidth)
{
    AssignCircles circles(*m, Strip::ch(1));
    struct Case {
        int width;
        double gap;
    };
    // The expected gaps equal the width minus 34, held between 0 and 6: 30 gives 0, 37 gives 3, 40
    // gives 6, and 70 still gives 6.
    for (const Case c : { Case { 30, 0 }, Case { 34, 0 }, Case { 37, 3 }, Case { 40, 6 }, Case { 70, 6 } }) {
        circles.resize(c.width, 18);
        EXPECT_NEAR(circles.automixRect().left() - circles.dcaRect().right(), c.gap, 1e-9) << c.width;
        // The pair is centred in the row.
        EXPECT_NEAR(circles.dcaRect().left(), c.width - circles.automixRect().right(), 1e-9) << c.width;
    }
}

TEST_P(GroupIndicatorsTest, UnreportedDcaMaskDimsTheCircleAndDisablesThePopoverKeys)
{
    // Forgotten before the circles are built, so they start out without a value.
    forget(dcaMask);
    AssignCircles circles(*m, Strip::ch(2));
    circles.resize(40, 18);
    circles.show();
    settle();
    const std::optional<AssignCircles::Circle> circle = circles.dcaCircle();
    ASSERT_TRUE(circle);
    EXPECT_FALSE(circle->lit);
    EXPECT_TRUE(circle->text.isEmpty());
    EXPECT_EQ(circle->opacity, 0.45);
    // Only the start is compared, because the help goes on after the words for "no DCA".
    EXPECT_TRUE(circle->help.startsWith(L10n::text("DCA 없음")));

    // A click still opens the popover, whose keys are dark, dimmed and inert.
    click(&circles, circles.dcaRect().center());
    settle();
    DCAAssignPopover* popover = circles.dcaPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    // Has to hold before keys()[0] is used below.
    ASSERT_EQ(int(popover->keys().size()), m->profile().dcas);
    for (DCAKey* key : popover->keys()) {
        EXPECT_FALSE(key->isMember());
        EXPECT_FALSE(key->isEnabled());
        EXPECT_EQ(key->faceOpacity(), 0.45);
    }
    click(popover->keys()[0], QPointF(16, 16));
    settle(150);
    // Had the click written a mask, the model would now hold a value for it.
    EXPECT_FALSE(m->known(dcaMask));
    popover->close();
}

TEST_P(GroupIndicatorsTest, DcaPopoverFlipsOneBitOfTheReportedMask)
{
    put(dcaMask, 0b1001);
    DCAAssignPopover popover(*m, Strip::ch(2), dcaMask);
    popover.show();
    settle();
    EXPECT_EQ(popover.title(), m->profile().label(Strip::ch(2)) + QStringLiteral(" · DCA Groups"));
    const std::vector<DCAKey*>& keys = popover.keys();
    // Stops a wrong count before the indexing below, which reaches keys[4] on X32.
    ASSERT_EQ(int(keys.size()), x32() ? 8 : 4);
    // Four to a row: the fifth key starts a second row on 8-DCA consoles.
    if (x32()) {
        EXPECT_GT(keys[4]->y(), keys[0]->y());
        EXPECT_EQ(keys[4]->x(), keys[0]->x());
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        // 0b1001 has bits 0 and 3 set, which are DCA 1 and DCA 4.
        const bool member = i == 0 || i == 3;
        EXPECT_EQ(keys[i]->isMember(), member) << i;
        EXPECT_TRUE(keys[i]->isEnabled());
        EXPECT_EQ(keys[i]->toolTip(), QStringLiteral("DCA ") + QString::number(i + 1) + QLatin1Char(' ')
                                          + (member ? L10n::text("빼기") : L10n::text("넣기")));
    }
    struct Click {
        int key; // 1-based
        int expected;
    };
    // Key 4 clears bit 3, 0b1001 to 0b0001; key 2 sets bit 1, 0b1001 to 0b1011. The other bits
    // have to come through unchanged.
    for (const Click c : { Click { 4, 0b0001 }, Click { 2, 0b1011 } }) {
        put(dcaMask, 0b1001);
        settle();
        click(keys[size_t(c.key - 1)], QPointF(16, 16));
        EXPECT_TRUE(spinUntil([&] { return console(dcaMask) == c.expected; }))
            << "key " << c.key << ": console " << console(dcaMask);
        // Key 4 has left its group and key 2 has joined, so membership is expected only for key 2.
        EXPECT_TRUE(spinUntil([&] { return keys[size_t(c.key - 1)]->isMember() == (c.key == 2); }));
    }
}

TEST_P(GroupIndicatorsTest, AutomixPopoverLightsTheGroupAndOutlinesOff)
{
    put(amixGroup, 0);
    AutomixPopover popover(*m, Strip::ch(2));
    popover.show();
    settle();
    EXPECT_EQ(popover.title(), L10n::text(QStringLiteral("{0} · 오토믹스"), m->profile().label(Strip::ch(2))));
    const auto& keys = popover.keys();
    struct Case {
        int value;
        std::array<bool, 3> lit;
        std::array<bool, 3> outlined;
    };
    // The keys stand in the order OFF, X, Y, matching the stored index. OFF never lights; it gets
    // an outline when it is the current option.
    const Case cases[] = {
        { 0, { false, false, false }, { true, false, false } },
        { 1, { false, true, false }, { false, false, false } },
        { 2, { false, false, true }, { false, false, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        put(amixGroup, c.value);
        settle();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(keys[size_t(k)]->isLit(), c.lit[size_t(k)]) << k;
            EXPECT_EQ(keys[size_t(k)]->outlined(), c.outlined[size_t(k)]) << k;
            EXPECT_TRUE(keys[size_t(k)]->isEnabled());
        }
    }
    // A value outside the options is not taken from the console: the keys
    // go on showing the last option it reported.
    auto* port = dynamic_cast<XAirLinkPort*>(m->link());
    // The cast gives null if the model runs on another kind of link, and the count of dropped
    // values is read from this one.
    ASSERT_TRUE(port);
    const int64_t dropped = port->link().droppedValues();
    // load changes the value inside the simulator, and the query makes the link fetch it. Waiting
    // for the dropped count to rise shows that the 3 has arrived and been refused; without that
    // wait the checks below could pass before the answer came.
    sim->load({ { amixGroup, OSC::Arg::i(3) } });
    m->link()->query(amixGroup);
    ASSERT_TRUE(spinUntil([&] { return port->link().droppedValues() > dropped; }));
    settle();
    // 2 is what the last case of the loop above left behind.
    EXPECT_EQ(m->i(amixGroup), 2);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(keys[size_t(k)]->isLit(), k == 2) << k;

    // A click writes its option's index.
    put(amixGroup, 0);
    settle();
    click(keys[2], QPointF(20, 13));
    EXPECT_TRUE(spinUntil([&] { return console(amixGroup) == 2; })) << console(amixGroup);
    // OFF is clicked second, once the console holds 2, so the 0 has to come from this click and
    // not from the put above.
    click(keys[0], QPointF(20, 13));
    EXPECT_TRUE(spinUntil([&] { return console(amixGroup) == 0; })) << console(amixGroup);

    // Before the group is reported the keys are dimmed and inert.
    forget(amixGroup);
    settle();
    for (AutomixKey* key : keys) {
        EXPECT_FALSE(key->isEnabled());
        EXPECT_EQ(key->faceOpacity(), 0.45);
        // The last value was 0, which outlines OFF; once forgotten, it must not be shown as if it
        // were still known.
        EXPECT_FALSE(key->outlined());
    }
}

TEST_P(GroupIndicatorsTest, WeightKnobAppearsOnceTheConsoleReportsTheWeight)
{
    forget(amixWeight);
    AutomixPopover popover(*m, Strip::ch(2));
    popover.show();
    settle();
    // The knob exists from the start and is merely hidden, so callers can hold on to it before any
    // weight is known.
    ASSERT_NE(popover.weight(), nullptr);
    EXPECT_FALSE(popover.weight()->isVisible());
    // The height without the knob; the popover has to grow when the knob appears.
    const int small = popover.height();
    reask(amixWeight);
    settle();
    EXPECT_TRUE(popover.weight()->isVisible());
    EXPECT_EQ(popover.weight()->address(), amixWeight);
    EXPECT_GT(popover.height(), small);
}

// The parameter picks the console family, and the tests branch on x32() where counts or strips
// differ.
INSTANTIATE_TEST_SUITE_P(Families, GroupIndicatorsTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
