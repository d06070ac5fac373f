// Paging the strip row by screens and the row's reported geometry.
#include "model/BankScroll.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BankScrollMove, PagesByWholeColumnsWithinTheRow)
{
    struct Case {
        double viewport, pitch, content, x;
        int screens;
        double expected;
    };
    const Case cases[] = {
        { 100, 48, 1000, 0, 1, 144 },    // three columns cover the viewport
        { 100, 48, 1000, 100, -1, 0 },
        { 100, 48, 1000, 2000, 0, 900 }, // move(0) clamps back into the row
        { 100, 48, 1000, -50, 0, 0 },
        { 100, 48, 1000, 800, 1, 900 },
        { 100, 48, 80, 30, 1, 0 },       // the row fits: always the start
        { 100, 48, 80, 30, -1, 0 },
        { 30, 48, 1000, 0, 1, 48 },      // a viewport under one column still moves one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " by " + std::to_string(c.screens));
        BankScroll s;
        s.layout(10, c.viewport, c.pitch, c.content);
        s.setX(c.x);
        s.move(c.screens);
        EXPECT_DOUBLE_EQ(s.x(), c.expected);
    }
}

TEST(BankScrollMove, LayoutAnnouncesOnlyChangesAndKeepsPitchAtLeastOne)
{
    BankScroll s;
    int changes = 0;
    QObject::connect(&s, &BankScroll::layoutChanged, [&] { ++changes; });
    s.layout(12, 400, 0.5, 900);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(s.pitch(), 1);
    EXPECT_EQ(s.count(), 12);
    EXPECT_DOUBLE_EQ(s.viewport(), 400);
    EXPECT_DOUBLE_EQ(s.content(), 900);
    s.layout(12, 400, 0.5, 900);
    EXPECT_EQ(changes, 1);
    s.layout(12, 400, std::nan(""), 900);
    EXPECT_DOUBLE_EQ(s.pitch(), 1);
    EXPECT_EQ(changes, 1);
    s.setX(55);
    s.layout(13, 400, 51, 950);
    EXPECT_EQ(changes, 2);
    EXPECT_DOUBLE_EQ(s.x(), 55); // layout leaves the position alone
}

TEST(BankScrollMove, ViewsReadingTheGeometryAreWoken)
{
    BankScroll s;
    QObject context;
    int wakes = 0;
    ObservationTracker tracker(&context, [&] { ++wakes; });
    {
        ObservationScope scope(tracker);
        (void)s.revision();
        (void)s.count();
    }
    s.layout(3, 10, 10, 30);
    s.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(wakes, 1);
}

} // namespace
