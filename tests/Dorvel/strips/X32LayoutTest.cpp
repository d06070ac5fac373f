// The geometry of the X32 strip row and the master strips at its end.
#include "Dorvel/model/RecordingModel.h"

#include "strips/X32Layout.h"

#include <gtest/gtest.h>

namespace {

// Strips stand 3 apart, so `content` is count * w + (count - 1) * 3: 32 strips of 48 give 1536 +
// 93 = 1629. Masters take their widths, the same gaps and 6 more before them: two at 48 take 105,
// leaving a viewport of 895 out of 1000.
TEST(X32LayoutTest, WidthScrollAndSpareFollowTheRowWidth)
{
    struct Case {
        double total;
        int count, masters;
        double w, content, viewport, spare;
        bool scroll;
    };
    // In the first row the strips stop at 73.5: 1600 - 609 for the bank - 156 for the masters
    // leaves 835 spare. In the last two rows 813 is needed: 812.6 is within half a point and
    // counts as fitting, 812.4 scrolls.
    const Case cases[] = {
        { 1600, 8, 2, 73.5, 609, 609, 835, false },
        { 1000, 32, 2, 48, 1629, 895, 0, true },  // the narrowest strip
        { 1000, 0, 2, 48, 48, 48, 847, false },   // an empty bank lays out as one strip
        { 1000, 1, 2, 48, 48, 48, 847, false },
        { 1000, 32, 0, 48, 1629, 994, 0, true },  // no masters: no master gap
        { 200, 32, 4, 48, 1629, 48, 0, true },    // the bank area keeps one strip
        // Exactly fitting, and within the half-point tolerance: no scrolling.
        { 918, 16, 2, 48, 813, 813, 0, false },
        { 917.6, 16, 2, 48, 813, 813, 0, false },
        { 917.4, 16, 2, 48, 813, 812.4, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " / " + std::to_string(c.count) + " / " + std::to_string(c.masters));
        const X32Layout l(c.total, c.count, c.masters);
        EXPECT_DOUBLE_EQ(l.w, c.w);
        EXPECT_DOUBLE_EQ(l.content, c.content);
        EXPECT_EQ(l.scroll, c.scroll);
        // Sums with widths such as 917.4 are not exact in binary, hence a small tolerance for
        // these two.
        EXPECT_NEAR(l.viewport, c.viewport, 1e-9);
        EXPECT_NEAR(l.spare, c.spare, 1e-9);
    }
}

using X32MastersTest = RecordingModel;

TEST_F(X32MastersTest, MonoThenTheSpilledDCAOrTheSendTarget)
{
    struct Case {
        const char* model;
        std::optional<int> dca;
        SendTarget target;
        std::vector<Strip> masters;
    };
    // The selected DCA wins over the send target: with DCA 2 and bus 3 both set, DCA 2 takes the
    // last place. The main target gives LR there.
    const Case cases[] = {
        { "X32", std::nullopt, SendTarget::bus(3), { Strip::mono(), Strip::bus(3) } },
        { "X32", std::nullopt, SendTarget::fx(2), { Strip::mono(), Strip::fxsend(2) } },
        { "X32", std::nullopt, SendTarget::main(), { Strip::mono(), Strip::lr() } },
        { "X32", 2, SendTarget::bus(3), { Strip::mono(), Strip::dca(2) } },
        { "XR18", 2, SendTarget::bus(3), { Strip::dca(2) } }, // no mono bus
        { "XR18", std::nullopt, SendTarget::main(), { Strip::lr() } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        build(QString::fromUtf8(c.model));
        m->setTarget(c.target);
        m->setDcaSelect(c.dca);
        EXPECT_EQ(X32Layout::masters(*m), c.masters);
    }
}

TEST_F(X32MastersTest, AViewComputingTheMastersFollowsTheirSources)
{
    build(QStringLiteral("X32"));
    QObject context;
    int wakes = 0;
    ObservationTracker tracker(&context, [&] { ++wakes; });
    {
        // Reads made while the scope lives are recorded by the tracker. The scope ends before the
        // change, as a view's computation would.
        ObservationScope scope(tracker);
        (void)X32Layout::masters(*m);
    }
    m->setTarget(SendTarget::bus(5));
    // The wake is delivered through the event loop, so it is counted only after the events have
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(wakes, 1);
    {
        // The masters are read again, as a woken view would do, before the second source changes.
        ObservationScope scope(tracker);
        (void)X32Layout::masters(*m);
    }
    m->setDcaSelect(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(wakes, 2);
}

} // namespace
