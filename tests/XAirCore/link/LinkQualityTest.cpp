// The verdict on the console's answers: poor from a quarter of the requests
// of the last 10 s missed (of at least four), good again below a tenth.
#include "link/LinkQuality.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 'a' answered, 'm' missed, one request every 0.5 s from t = 100.
struct Case {
    const char* name;
    std::string before; // judged once at its end
    std::string after;  // follows at once, judged at its end
    bool poorBefore;
    bool poorAfter;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class LinkQualityTable : public ::testing::TestWithParam<Case> {};

TEST_P(LinkQualityTable, Verdict)
{
    const Case& c = GetParam();
    LinkQuality q;
    double t = 100;
    for (char e : c.before) {
        t += 0.5;
        e == 'a' ? q.answered(t) : q.missed(t);
    }
    q.judge(t);
    EXPECT_EQ(q.poor(), c.poorBefore);
    for (char e : c.after) {
        t += 0.5;
        e == 'a' ? q.answered(t) : q.missed(t);
    }
    q.judge(t);
    EXPECT_EQ(q.poor(), c.poorAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkQualityTable,
    ::testing::Values(
        Case { "allAnswered", "aaaaaaaa", "", false, false },
        Case { "threeMissesAreTooFewToJudge", "mmm", "", false, false },
        Case { "aQuarterMissedIsPoor", "aaam", "", true, true },
        Case { "aFifthMissedIsNot", "aaaam", "", false, false },
        Case { "sixtyPercentLossBothWays", "mmmmammmmmammmm", "", true, true },
        // Once poor, one miss in nine (11 %) keeps it poor; in eleven (9 %)
        // it is good again: the gap keeps a borderline link from flickering.
        Case { "oneInNineStaysPoor", "aaam", "aaaaa", true, true },
        Case { "oneInElevenIsGood", "aaam", "aaaaaaa", true, false },
        // The window forgets what is older than 10 s: 21 answers at 0.5 s
        // push every miss out.
        Case { "oldMissesAgeOut", "mmmmmm", "aaaaaaaaaaaaaaaaaaaaa", true, false }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LinkQuality, ResetMakesItGoodAndSaysWhetherItWasPoor)
{
    LinkQuality q;
    for (int k = 0; k < 4; ++k)
        q.missed(10 + k);
    EXPECT_TRUE(q.judge(14));
    EXPECT_TRUE(q.reset());
    EXPECT_FALSE(q.poor());
    EXPECT_FALSE(q.reset());
    EXPECT_FALSE(q.judge(15));
}

TEST(LinkQuality, AnEmptyWindowEndsAPoorVerdict)
{
    LinkQuality q;
    for (int k = 0; k < 4; ++k)
        q.missed(10 + k);
    q.judge(14);
    ASSERT_TRUE(q.poor());
    EXPECT_TRUE(q.judge(30));
    EXPECT_FALSE(q.poor());
}

} // namespace
