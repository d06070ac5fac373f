// The chain's gating and order, and the rules of the optional tours.
#include "harness/HarnessTask.h"
#include "harness/OptionalTours.h"

#include "SimDemoDesk.h"

#include "assistant/AIAssistant.h"

#include "console/MixerProfile.h"
#include "feedback/FeedbackCore.h"

#include <gtest/gtest.h>

namespace {

// The test asks each task for its plan and runs no tour, so the feedback engine, the assistant and
// the two models can be shared by the cases.
TEST(OptionalTours, ChainTakesItsToursInItsOwnOrder)
{
    // The environment is a hash and has no order of its own, so the order in plan has to come from
    // the chain. A variable set to an empty text still counts: DORVEL_BANKS gives banks on the
    // X32. Sends alone drops both dca and sheets, Main keeps dca, and on the X32 dca stays out
    // even with Main.
    const struct {
        bool x32;
        QHash<QString, QString> env;
        QStringList plan;
        bool panels = false; // the run has a feedback engine and an assistant
    } cases[] = {
        { false, {}, { "dca", "sheets" } },
        { false, { { "DORVEL_PAGES", "Sends" } }, {} },
        { false, { { "DORVEL_PAGES", "Main" }, { "DORVEL_EQLC", "-5" } }, { "dca" } },
        // X32 only, a low cut that is not a number, no feedback engine, no assistant.
        { false,
          { { "DORVEL_PAGES", "Sends" }, { "DORVEL_BANKS", "" }, { "DORVEL_C_EXTRA", "1" }, { "DORVEL_EQLC", " 80" },
            { "DORVEL_FB", "" }, { "DORVEL_AI", "" } },
          {} },
        { true,
          { { "DORVEL_SHORTCUTS", "" }, { "DORVEL_C_EXTRA", "" }, { "DORVEL_B_EXTRA", "" }, { "DORVEL_GEQ", "" },
            { "DORVEL_EQLC", "120" }, { "DORVEL_BANKS", "" } },
          { "banks", "eqLowCut", "geq", "bus", "x32", "sheets", "shortcuts" } },
        { true, { { "DORVEL_PAGES", "Main" }, { "DORVEL_SHEETS", "" } }, { "sheets" } },
        { false,
          { { "DORVEL_PAGES", "Sends" }, { "DORVEL_SHORTCUTS", "" }, { "DORVEL_AI", "" }, { "DORVEL_FB", "" },
            { "DORVEL_B_EXTRA", "" } },
          { "feedback", "ai", "bus", "shortcuts" },
          true },
    };
    FeedbackCore feedback;
    AIAssistant assistant { AIAssistant::Options {} };
    MixerModel xair { [] {
        MixerModel::Options o;
        o.createLink = false;
        o.timers = false;
        return o;
    }() };
    SimDemoDesk x32(QStringLiteral("X32"));
    ASSERT_TRUE(x32.connected());
    for (const auto& c : cases) {
        // Each case needs a fresh context, because it is moved into the task below.
        HarnessTask::Context context(c.x32 ? *x32.m : xair);
        context.env = HarnessEnv(c.env);
        // Left unset, the pointers keep feedback and ai out of the plan even where DORVEL_FB and
        // DORVEL_AI are set, as in the fourth case.
        if (c.panels) {
            context.feedback = &feedback;
            context.assistant = &assistant;
        }
        const HarnessTask task(std::move(context));
        // Compared as joined text, a wrong order and a missing or extra tour show in one failure
        // line, with the case's variables after it.
        EXPECT_EQ(task.chainPlan().join(u',').toStdString(), c.plan.join(u',').toStdString())
            << QStringList(c.env.keys()).join(u' ').toStdString();
    }
}

TEST(OptionalTours, LowCutPositionIsBaseTwentyOfAFactorOfTwentyHertz)
{
    // The position is log(hz / 20) / log(20), held to 0 to 1: 120 gives log 6 / log 20 = 0.5981,
    // and 400, twenty times 20, gives 1. Zero is held to 0 like 10, while a negative or non-finite
    // frequency has no position.
    const struct {
        double hz;
        std::optional<double> position;
    } cases[] = {
        { 120, 0.5981 }, { 80, 0.4628 }, { 89.44, 0.5 }, { 20, 0 }, { 10, 0 }, { 0, 0 },
        { 400, 1 },      { 1000, 1 },     { -5, std::nullopt }, { INFINITY, std::nullopt }, { NAN, std::nullopt },
    };
    for (const auto& c : cases) {
        const std::optional<double> got = OptionalTours::lowCutPosition(c.hz);
        // Stops on a mismatch, so the expected position read below is there whenever got is.
        ASSERT_EQ(got.has_value(), c.position.has_value()) << c.hz;
        if (got) {
            EXPECT_NEAR(*got, *c.position, 1e-4) << c.hz;
        }
    }
}

TEST(OptionalTours, GraphicEQTypesAndCurves)
{
    using Types = std::vector<std::pair<QString, int>>;
    // Both profiles give the same names in the same order under different numbers, so a number
    // holds only for the profile it was asked with.
    EXPECT_EQ(OptionalTours::geqTypes(MixerProfile::xr18(), 4),
              (Types { { "GEQ-dual", 27 }, { "GEQ-single", 28 }, { "TEQ-dual", 29 } }));
    EXPECT_EQ(OptionalTours::geqTypes(MixerProfile::x32(), 8),
              (Types { { "GEQ-dual", 0 }, { "GEQ-single", 1 }, { "TEQ-dual", 2 } }));

    const std::pair<int, double> fx[] = { { 0, 0.5 }, { 1, 0.674 }, { 2, 0.813 } };
    for (const auto& [k, v] : fx)
        EXPECT_NEAR(OptionalTours::fxCurve(k), v, 1e-3) << k;
    const std::pair<int, double> main[] = { { 0, 0.2 }, { 10, 0.797 }, { 30, 0.773 } };
    for (const auto& [b, v] : main)
        EXPECT_NEAR(OptionalTours::mainCurve(b), v, 1e-3) << b;
}

} // namespace
