/*
 * Checks how effect types are read from JSON and how a single parameter turns a number into a
 * value and a text. Small documents, good and broken, go through FXTable::decode; the tests on
 * FXTable::all use the catalogue built into the program and accept a build that has none.
 * Addresses, groups and equalizer bands are compared with fixed expectations. The FXParam tests
 * need no catalogue: they build parameters with param() and run tables of cases through value()
 * and text().
 */
#include "TestPaths.h"
#include "fx/FXTable.h"

#include "x32/X32Sources.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>

namespace {

// Gives an empty array when the file can't be opened. Callers must assert on that first, since
// decode returns nothing for empty input too and a missing fixture would look like a decoding
// error.
QByteArray fixture(const char* name)
{
    QFile file(DORVEL_TEST_DATA + QStringLiteral("/fx/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Leaves unit, decimals and items at their defaults. An omitted limit is absent rather than zero,
// which value() treats as having no range at all.
FXParam param(const char* k, std::optional<double> lo = std::nullopt, std::optional<double> hi = std::nullopt)
{
    FXParam p;
    p.n = QStringLiteral("level");
    p.k = QString::fromLatin1(k);
    p.lo = lo;
    p.hi = hi;
    return p;
}

} // namespace

TEST(FXTable, DecodesACatalogueInOrder)
{
    const QByteArray json = fixture("catalogue-small.json");
    ASSERT_FALSE(json.isEmpty());
    const auto types = FXTable::decode(json);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].id, QStringLiteral("HALL"));
    EXPECT_EQ(types[0].name, QStringLiteral("Hall Reverb"));
    ASSERT_EQ(types[0].params.size(), 4u);
    const FXParam& pre = types[0].params[0];
    EXPECT_EQ(pre.n, QStringLiteral("pre delay"));
    EXPECT_EQ(pre.k, QStringLiteral("lin"));
    EXPECT_EQ(pre.lo, 0.0);
    EXPECT_EQ(pre.hi, 200.0);
    EXPECT_EQ(pre.u, QStringLiteral("ms"));
    EXPECT_EQ(pre.d, 0);
    EXPECT_EQ(pre.items, std::nullopt);
    EXPECT_EQ(types[0].params[3].u, std::nullopt); // null reads as absent
    EXPECT_EQ(types[1].params[0].items, (QStringList{QStringLiteral("OFF"), QStringLiteral("ON")}));
    EXPECT_TRUE(types[1].params[0].isToggle());
    EXPECT_TRUE(types[1].isGraphicEQ());
    EXPECT_FALSE(types[0].isGraphicEQ());
    EXPECT_TRUE(types[2].params.empty());
}

TEST(FXTable, BrokenDocumentsDecodeToNothing)
{
    // The cases go from text that is no JSON, through a wrong outermost type, to one missing or
    // mistyped field inside a parameter. An id of null is refused, although a null unit is
    // accepted as absent.
    const char* const cases[] = {
        "",
        "not json",
        "[",
        "{}",
        "{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": []}",
        "[1]",
        "[{\"name\": \"Hall\", \"params\": []}]",
        "[{\"id\": 5, \"name\": \"Hall\", \"params\": []}]",
        "[{\"id\": null, \"name\": \"Hall\", \"params\": []}]",
        "[{\"id\": \"HALL\", \"name\": \"Hall\"}]",
        "[{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": {}}]",
        "[{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": [{\"n\": \"x\"}]}]",
        "[{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": [{\"k\": \"lin\"}]}]",
        "[{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": [{\"n\": \"x\", \"k\": \"lin\", \"lo\": \"0\"}]}]",
        "[{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": [{\"n\": \"x\", \"k\": \"list\", \"items\": [\"A\", 2]}]}]",
        "[{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": [{\"n\": \"x\", \"k\": \"lin\", \"d\": 1.5}]}]",
        "[{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": [{\"n\": \"x\", \"k\": \"lin\", \"u\": 3}]}]",
        // One good element does not save a document with a bad one.
        "[{\"id\": \"HALL\", \"name\": \"Hall\", \"params\": []}, {\"id\": \"AMBI\"}]",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(FXTable::decode(QByteArray(json)).empty());
    }
    // An empty array is a well-formed document, yet its result can't be told from that of a broken
    // one.
    EXPECT_TRUE(FXTable::decode(QByteArray("[]")).empty());
}

TEST(FXTable, LookupsStayInsideTheCatalogue)
{
    const auto& all = FXTable::all();
    EXPECT_EQ(FXTable::type(-1), std::nullopt);
    EXPECT_EQ(FXTable::type(int64_t(all.size())), std::nullopt);
    EXPECT_EQ(FXTable::type(std::numeric_limits<int64_t>::max()), std::nullopt);
    if (!all.empty()) {
        EXPECT_EQ(FXTable::type(0), all.front());
    }
}

TEST(FXTable, BundledCatalogueMatchesTheResourceAndTypeList)
{
    QFile file(QStringLiteral(":/xaircore/fx.json"));
    // Without the resource the catalogue must be empty, and there is nothing more to compare.
    if (!file.open(QIODevice::ReadOnly)) {
        EXPECT_TRUE(FXTable::all().empty());
        return;
    }
    EXPECT_EQ(FXTable::all(), FXTable::decode(file.readAll()));
    // Catalogue position i must describe type value i of the slot 1-4 list.
    const auto& all = FXTable::all();
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(all.size(), size_t(X32::fxTypesA().size()));
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].id, X32::fxTypesA().at(qsizetype(i))) << i;
}

TEST(FXTable, Addresses)
{
    EXPECT_EQ(FXTable::typeAddress(3), QStringLiteral("/fx/3/type"));
    // Parameter numbers are padded to two digits, slot numbers are not.
    EXPECT_EQ(FXTable::par(2, 7), QStringLiteral("/fx/2/par/07"));
    EXPECT_EQ(FXTable::par(2, 1), QStringLiteral("/fx/2/par/01"));
    EXPECT_EQ(FXTable::par(2, 10), QStringLiteral("/fx/2/par/10"));
    EXPECT_EQ(FXTable::par(2, 64), QStringLiteral("/fx/2/par/64"));
}

TEST(FXTable, GroupsCoverEveryTypeOnce)
{
    const auto& groups = FXTable::groups();
    ASSERT_EQ(groups.size(), 9u);
    EXPECT_EQ(groups[0].name, QStringLiteral("Reverb"));
    EXPECT_EQ(groups[7].name, QStringLiteral("Amp \u00B7 Drive"));
    EXPECT_EQ(groups[4].types, (std::vector<int>{27, 28, 29, 30, 33, 34, 35, 36}));
    // The order within a group counts as well: 31 and 32 stand behind 47, so a group is not sorted
    // by type number.
    EXPECT_EQ(groups[5].types, (std::vector<int>{37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 31, 32}));
    std::vector<int> seen(61, 0);
    for (const auto& g : groups) {
        for (int t : g.types) {
            // These bounds must end the test before t is used as an index into seen.
            ASSERT_GE(t, 0);
            ASSERT_LT(t, 61);
            ++seen[size_t(t)];
        }
    }
    // A count of 0 would be a type that no group offers, 2 one that is listed twice.
    for (int t = 0; t < 61; ++t)
        EXPECT_EQ(seen[size_t(t)], 1) << t;
}

TEST(FXTable, GraphicEQBands)
{
    ASSERT_EQ(FXTable::geqBands().size(), 31);
    EXPECT_EQ(FXTable::geqBand(0), QStringLiteral("20"));
    EXPECT_EQ(FXTable::geqBand(18), QStringLiteral("1.25k"));
    EXPECT_EQ(FXTable::geqBand(30), QStringLiteral("20k"));
    EXPECT_EQ(FXTable::geqBand(-1), std::nullopt);
    EXPECT_EQ(FXTable::geqBand(31), std::nullopt);
}

TEST(FXParam, ValueLaws)
{
    struct Case {
        const char* what;
        FXParam p;
        double x;
        double expected;
    };
    // Linear gives lo + x * (hi - lo), so 0.5 on -12 to 12 is 0, with x held to 0..1. Log gives lo
    // * (hi / lo)^x: 20 * 1000^0.5 = 632.46. When either limit is absent, x comes back untouched,
    // even 3.5.
    const Case cases[] = {
        {"linear middle", param("lin", -12, 12), 0.5, 0.0},
        {"linear clamps above", param("lin", -12, 12), 1.7, 12.0},
        {"linear clamps below", param("lin", -12, 12), -3, -12.0},
        {"log middle", param("log", 20, 20000), 0.5, 632.455532},
        {"log top", param("log", 20, 20000), 1.0, 20000.0},
        {"no lo", param("lin", std::nullopt, 10), 0.37, 0.37},
        {"no hi", param("log", 1, std::nullopt), 3.5, 3.5},
        {"unknown kind is linear", param("weird", 0, 10), 0.25, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.p.value(c.x), c.expected, 1e-6);
    }
}

TEST(FXParam, Text)
{
    FXParam lin = param("lin", 0, 1000);
    struct Case {
        const char* what;
        FXParam p;
        double x;
        const char* expected;
    };
    auto withD = [&](int64_t d) {
        FXParam p = param("lin", 0, 10);
        p.d = d;
        return p;
    };
    auto withUnit = [&](const char* u) {
        FXParam p = param("lin", 0, 1000);
        p.u = QString::fromUtf8(u);
        return p;
    };
    auto list = [&](QStringList items) {
        FXParam p = param("list");
        p.items = std::move(items);
        return p;
    };
    const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // Without d the decimals follow the size of the value, sign ignored: 123.456 shows none,
    // 12.345 one, 1.2345 two and -50 one. A given d is held to 0..3. For a list x is the position
    // itself, not a share of a range: 1.5 rounds to 2 and gives C, 2.5 rounds to 3 and gives a
    // dash, as do NaN and numbers too large for an integer.
    const Case cases[] = {
        {"no d, hundreds", lin, 0.123456, "123"},
        {"no d, tens", lin, 0.012345, "12.3"},
        {"no d, ones", lin, 0.0012345, "1.23"},
        {"no d, negative", param("lin", -100, 0), 0.5, "-50.0"},
        {"d 5 clamps to 3", withD(5), 0.12345, "1.235"},
        {"d -2 clamps to 0", withD(-2), 0.5, "5"},
        {"d 1", withD(1), 0.5, "5.0"},
        {"unit", withUnit("ms"), 0.012345, "12.3 ms"},
        {"empty unit", withUnit(""), 0.5, "500"},
        {"Hz clamps to the top", withUnit("Hz"), 1.234, "1.00k Hz"},
        {"no unit", param("lin", 0, 1000), 0.44, "440"},
        {"list rounds up", list(abc), 1.5, "C"},
        {"list past end", list(abc), 2.5, "\u2013"},
        {"list rounds to first", list(abc), -0.4, "A"},
        {"list below", list(abc), -0.6, "\u2013"},
        {"list NaN", list(abc), std::nan(""), "\u2013"},
        {"list infinity", list(abc), std::numeric_limits<double>::infinity(), "\u2013"},
        {"list huge", list(abc), 1e300, "\u2013"},
        {"list without items is a number", param("list"), 2, "2.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.p.text(c.x), QString::fromUtf8(c.expected));
    }
    // Hertz values from 1000 up are written in thousands: 0.617 * 2000 = 1234 becomes 1.23k, while
    // 0.22 * 2000 = 440 keeps plain digits.
    FXParam hz = param("lin", 0, 2000);
    hz.u = QStringLiteral("Hz");
    EXPECT_EQ(hz.text(0.617), QStringLiteral("1.23k Hz"));
    EXPECT_EQ(hz.text(0.22), QStringLiteral("440 Hz"));
}

TEST(FXParam, TitleAndFlags)
{
    FXParam p = param("lin");
    p.n = QStringLiteral("input gain");
    EXPECT_EQ(p.title(), QStringLiteral("Input gain"));
    p.n = QString();
    EXPECT_EQ(p.title(), QString());
    // Needs Unicode uppercasing; an ASCII-only version would leave the é as it is.
    p.n = QStringLiteral("éq");
    EXPECT_EQ(p.title(), QStringLiteral("Éq"));

    FXParam three = param("list");
    three.items = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    EXPECT_TRUE(three.isList());
    EXPECT_FALSE(three.isToggle());
    // Two items alone don't make a toggle; the kind must be list as well.
    FXParam twoItemsNotList = param("lin");
    twoItemsNotList.items = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_FALSE(twoItemsNotList.isToggle());
    // Kinds are matched by exact case, and so are the type ids below.
    EXPECT_FALSE(param("List").isList());

    FXType lower{QStringLiteral("geq"), QStringLiteral("x"), {}};
    EXPECT_FALSE(lower.isGraphicEQ());
    for (const char* id : {"GEQ", "GEQ2", "TEQ", "TEQ2"})
        EXPECT_TRUE((FXType{QString::fromLatin1(id), QString(), {}}).isGraphicEQ()) << id;
}
