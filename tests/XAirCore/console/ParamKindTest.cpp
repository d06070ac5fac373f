/*
 * Checks two small value types: a parameter kind, which pairs a case with an optional payload, and
 * an address split at its slashes. Kinds are built through factories and read back through
 * accessors that return null for the wrong case. Address pieces are read by position, and a
 * separate parser turns a numeric piece into a 64-bit integer or nothing.
 */
#include "console/ParamKind.h"

#include <gtest/gtest.h>

#include <limits>

// The case is compared as well as the payload, so an empty choice still differs from text. Bounds
// keep their given order, and choice items are compared by position and letter case.
TEST(ParamKind, EqualityComparesCaseAndPayload)
{
    EXPECT_EQ(ParamKind::lin(-15, 15, "dB"), ParamKind::lin(-15, 15, "dB"));
    EXPECT_NE(ParamKind::lin(-15, 15, "dB"), ParamKind::log(-15, 15, "dB"));
    EXPECT_NE(ParamKind::lin(-15, 15, "dB"), ParamKind::lin(-15, 15, ""));
    EXPECT_NE(ParamKind::lin(-15, 15, "dB"), ParamKind::lin(-15, 14.5, "dB"));
    // A log range may run downwards, so swapping the bounds gives a different kind.
    EXPECT_NE(ParamKind::log(10, 0.3), ParamKind::log(0.3, 10));
    EXPECT_EQ(ParamKind::choice({ "A", "B" }), ParamKind::choice({ "A", "B" }));
    EXPECT_NE(ParamKind::choice({ "A", "B" }), ParamKind::choice({ "B", "A" }));
    EXPECT_NE(ParamKind::choice({ "A", "B" }), ParamKind::choice({ "A", "b" }));
    EXPECT_NE(ParamKind::choice({ "A" }), ParamKind::choice({ "A", "B" }));
    EXPECT_NE(ParamKind::choice({}), ParamKind::text());
    EXPECT_EQ(ParamKind::fader(), ParamKind::fader());
    EXPECT_NE(ParamKind::fader(), ParamKind::toggle());
    EXPECT_NE(ParamKind::toggle(), ParamKind::text());
    EXPECT_EQ(ParamKind(), ParamKind::lin(0, 1));
}

TEST(ParamKind, CaseAndPayloadAccess)
{
    const ParamKind q = ParamKind::log(10, 0.3);
    EXPECT_EQ(q.which(), ParamKind::Case::log);
    // Must stop the test on null, because the next lines dereference the payload.
    ASSERT_NE(q.asLog(), nullptr);
    EXPECT_EQ(q.asLog()->lo, 10);
    EXPECT_EQ(q.asLog()->hi, 0.3);
    EXPECT_EQ(q.asLin(), nullptr);
    EXPECT_EQ(q.asChoice(), nullptr);
    EXPECT_EQ(ParamKind::choice({ "X" }).asChoice()->items, QStringList { "X" });
    EXPECT_TRUE(ParamKind::text().isText());
    EXPECT_FALSE(ParamKind::text().isToggle());
    EXPECT_EQ(ParamKind::lin(-100, 100).debugText(), QStringLiteral("lin(-100, 100, \"\")"));
    EXPECT_EQ(ParamKind::choice({ "PRE", "POST" }).debugText(), QStringLiteral("choice(2: PRE, POST)"));
}

// Leading, doubled and trailing slashes produce no pieces. Reading past the end, or asking for the
// piece before a single one, gives an empty string.
TEST(AddressParts, SplitsAndDropsEmptyPieces)
{
    const AddressParts a(QStringLiteral("//ch/01//mix/fader/"));
    EXPECT_EQ(a.c, (QStringList { "ch", "01", "mix", "fader" }));
    EXPECT_EQ(a.first(), QStringLiteral("ch"));
    EXPECT_EQ(a.prev(), QStringLiteral("mix"));
    EXPECT_EQ(a.last(), QStringLiteral("fader"));
    EXPECT_EQ(a.at(9), QString());

    const AddressParts one(QStringLiteral("name"));
    EXPECT_EQ(one.prev(), QString());
    EXPECT_EQ(one.last(), QStringLiteral("name"));
    EXPECT_EQ(AddressParts(QStringLiteral("/")).n(), 0);
}

TEST(AddressParts, DecimalIntegers)
{
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // Leading zeros and one sign are accepted, but spaces, fractions, exponents and non-ASCII
    // digits are not. Both 64-bit limits parse, and one step beyond either gives no value instead
    // of wrapping.
    const Case cases[] = {
        { "07", 7 },
        { "+3", 3 },
        { "-1", -1 },
        { "0", 0 },
        { "9223372036854775807", std::numeric_limits<int64_t>::max() },
        { "-9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "9223372036854775808", std::nullopt },
        { "-9223372036854775809", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        { "-", std::nullopt },
        { "1.5", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "x", std::nullopt },
        { "1e3", std::nullopt },
        { "\xd9\xa3", std::nullopt }, // ARABIC-INDIC DIGIT THREE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AddressParts::decimal(QString::fromUtf8(c.text)), c.value);
    }
}
