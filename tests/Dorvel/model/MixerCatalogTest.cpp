/*
 * Tests a store that accepts only certain snapshot and library addresses. The check on the address
 * path decides what record keeps, and the stored values are then read back as text or as integers.
 * Reading an address that is not held gives an empty string or 0, not an error.
 */
#include "model/MixerCatalog.h"

#include <gtest/gtest.h>

namespace {

// The number in the path is parsed, not compared as text, so 1, 01 and +7 all pass, and empty path
// pieces are ignored. It must lie between 1 and 100: 0, 101, a value too large for an integer and
// one with a trailing space are refused.
TEST(MixerCatalog, ContainsOnlySnapshotNamesAndLibraryFields)
{
    struct Case { const char* address; bool catalogued; };
    const Case cases[] = {
        { "/-snap/64/name", true }, { "/-snap/1/name", true }, { "/-snap/01/name", true },
        { "/-snap/+7/name", true }, { "//-snap//100/name/", true },
        { "/-snap/0/name", false }, { "/-snap/101/name", false }, { "/-snap/-1/name", false },
        { "/-snap/64/title", false }, { "/-snap/x/name", false }, { "/-snap/+/name", false },
        { "/-snap/99999999999999999999999/name", false }, { "/-snap/1 /name", false },
        { "/-snap/name", false }, { "/-snap/load", false },
        { "/-libs/mon/100/flags", true }, { "/-libs/ch/001/name", true }, { "/-libs/fx/5/hasdata", true },
        { "/-libs/r/1/name", true }, { "/-libs/ch/101/name", false }, { "/-libs/dca/001/name", false },
        { "/-libs/ch/001/type", false }, { "/-libs/ch/1/name/x", false }, { "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(MixerCatalog::contains(QString::fromUtf8(c.address)), c.catalogued);
    }
}

TEST(MixerCatalog, RecordsReadsAndClears)
{
    MixerCatalog catalog;
    int changes = 0;
    QObject::connect(&catalog, &MixerCatalog::changed, [&] { ++changes; });
    catalog.record({
        { QStringLiteral("/-snap/03/name"), OSC::Arg::s(QStringLiteral("Intro")) },
        { QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.5f) },
        { QStringLiteral("/-snap/04/name"), OSC::Arg::i(7) },
        { QStringLiteral("/-libs/ch/001/hasdata"), OSC::Arg::f(1.0f) },
        { QStringLiteral("/-snap/03/name"), OSC::Arg::s(QStringLiteral("Verse")) },
    });
    // Five values go in, the fader is not catalogued, and each of the other four is announced,
    // including the one that overwrites an earlier name.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(catalog.text(QStringLiteral("/-snap/03/name")), QStringLiteral("Verse"));
    EXPECT_EQ(catalog.text(QStringLiteral("/-snap/04/name")), QString()); // an integer has no text
    EXPECT_EQ(catalog.intValue(QStringLiteral("/-snap/04/name")), 7);
    // A float is converted when read as an integer, so 1.0 gives 1, while a string gives 0.
    EXPECT_EQ(catalog.intValue(QStringLiteral("/-libs/ch/001/hasdata")), 1);
    EXPECT_EQ(catalog.intValue(QStringLiteral("/-snap/03/name")), 0);
    EXPECT_EQ(catalog.text(QStringLiteral("/ch/01/mix/fader")), QString());

    catalog.clear();
    // Clearing is announced once, however many values were held.
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(catalog.isEmpty());
    EXPECT_EQ(catalog.text(QStringLiteral("/-snap/03/name")), QString());
    EXPECT_EQ(catalog.intValue(QStringLiteral("/-libs/ch/001/hasdata")), 0);
}

} // namespace
