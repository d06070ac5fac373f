/*
 * Checks the X Air choice lists, the builders that turn numbers and strips into console addresses,
 * and the lookups from a strip or an input source to a number. Choice lists are pinned by length
 * and position because a stored value is a position in its list. The lookups are tested at the
 * ends of their ranges and just outside them, where the answer must be no value or an empty
 * address. The last strip checks feed rtaSource back into rtaSources, so the numbers and the names
 * have to change together.
 */
#include "xair/XR18Choices.h"

#include "console/MixerProfile.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(XR18Choices, ListSizesAndLandmarks)
{
    struct Case {
        const char* name;
        const QStringList& list;
        int size;
        int position;
        const char* entry;
    };
    // Landmarks at the start or end of a run show that nothing before them moved. In rtaSources
    // the selected channel is 0, 16 channels take 1 to 16, Aux is 17, four effect returns 18 to
    // 21, six buses 22 to 27, four sends 28 to 31 and Main LR 32, which makes 33. In keySources,
    // SELF, 16 channels and six buses make 23.
    const Case cases[] = {
        { "colors", XR18::colors(), 8, 7, "WH" },
        { "eqTypes", XR18::eqTypes(), 6, 2, "PEQ" },
        { "ratios", XR18::ratios(), 12, 11, "100" },
        { "gateModes", XR18::gateModes(), 5, 3, "GATE" },
        { "sideFilterTypes", XR18::sideFilterTypes(), 9, 8, "10.0" },
        { "sendTaps", XR18::sendTaps(), 6, 5, "GRP" },
        { "tapeStates", XR18::tapeStates(), 7, 3, "REC PAUSE" },
        { "insertChannel", XR18::insertChannel(), 9, 8, "FX4B" },
        { "insertBus", XR18::insertBus(), 5, 1, "FX1" },
        { "keySources SELF", XR18::keySources(), 23, 0, "SELF" },
        { "keySources Ch01", XR18::keySources(), 23, 1, "Ch01" },
        { "keySources Ch16", XR18::keySources(), 23, 16, "Ch16" },
        { "keySources Bus1", XR18::keySources(), 23, 17, "Bus1" },
        { "keySources Bus6", XR18::keySources(), 23, 22, "Bus6" },
        { "insrcNames IN 1", XR18::insrcNames(), 19, 0, "IN 1" },
        { "insrcNames IN 16", XR18::insrcNames(), 19, 15, "IN 16" },
        { "insrcNames LINE 17", XR18::insrcNames(), 19, 16, "LINE 17" },
        { "insrcNames OFF", XR18::insrcNames(), 19, 18, "OFF" },
        { "rtaSources first", XR18::rtaSources(), 33, 0, "Selected Ch" },
        { "rtaSources Chan 16", XR18::rtaSources(), 33, 16, "Chan 16" },
        { "rtaSources Aux", XR18::rtaSources(), 33, 17, "Aux" },
        { "rtaSources FX 4", XR18::rtaSources(), 33, 21, "FX 4" },
        { "rtaSources Bus 01", XR18::rtaSources(), 33, 22, "Bus 01" },
        { "rtaSources Send 4", XR18::rtaSources(), 33, 31, "Send 4" },
        { "rtaSources Main LR", XR18::rtaSources(), 33, 32, "Main LR" },
        { "geqNames 1k", XR18::geqNames(), 31, 17, "1k" },
        { "geqNames 3k15", XR18::geqNames(), 31, 22, "3k15" },
        { "fxTypes HALL", XR18::fxTypes(), 61, 0, "HALL" },
        { "fxTypes PHAS", XR18::fxTypes(), 61, 15, "PHAS" },
        { "fxTypes GEQ2", XR18::fxTypes(), 61, 27, "GEQ2" },
        { "fxTypes FAC1M", XR18::fxTypes(), 61, 42, "FAC1M" },
        { "fxTypes PIT", XR18::fxTypes(), 61, 60, "PIT" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the test on a wrong length, so at() below is not called with a position past the
        // end.
        ASSERT_EQ(c.list.size(), c.size);
        EXPECT_EQ(c.list.at(c.position), QString::fromUtf8(c.entry));
        // Every value of a choice list is named once.
        EXPECT_EQ(QSet<QString>(c.list.begin(), c.list.end()).size(), c.size);
    }
}

TEST(XR18Choices, GraphicEQBandsPairNamesWithFrequencies)
{
    // Names and frequencies are separate lists joined only by position, so their lengths must
    // agree before the loop reads both.
    ASSERT_EQ(XR18::geqNames().size(), int(XR18::geqHz.size()));
    // A name is the frequency in hertz, or in kilohertz with "k" standing for the point.
    for (int i = 0; i < XR18::geqBandCount; ++i) {
        SCOPED_TRACE(i);
        QString name = XR18::geqNames().at(i);
        double hz;
        if (name.contains(QLatin1Char('k'))) {
            // "3k15" becomes "3.15" and then 3150 Hz; "1k" becomes "1.", which still parses as 1
            // and gives 1000 Hz.
            name.replace(QLatin1Char('k'), QLatin1Char('.'));
            hz = name.toDouble() * 1000;
        } else {
            hz = name.toDouble();
        }
        // Multiplying by 1000 can leave a rounding error in the last bits, so the comparison
        // allows a few units in the last place instead of asking for exact equality.
        EXPECT_DOUBLE_EQ(hz, XR18::geqHz[size_t(i)]);
    }
}

TEST(XR18Choices, AddressBuilders)
{
    struct Case {
        QString got;
        const char* expected;
    };
    // two() pads to a width of two and never cuts: 100 stays "100", and "-5" already fills the
    // width. geq() takes a band position and puts the band's name into the address, so 17 ends in
    // "1k". Positions run from 0 to 30, and -1 or 31 give an empty address rather than a read
    // outside the list.
    const Case cases[] = {
        { XR18::two(5), "05" },
        { XR18::two(0), "00" },
        { XR18::two(12), "12" },
        { XR18::two(100), "100" },
        { XR18::two(-5), "-5" },
        { XR18::headampGain(3), "/headamp/03/gain" },
        { XR18::phantom(16), "/headamp/16/phantom" },
        { XR18::snapName(64), "/-snap/64/name" },
        { XR18::geq(Strip::bus(2), 0), "/bus/2/geq/20" },
        { XR18::geq(Strip::lr(), 17), "/lr/geq/1k" },
        { XR18::geq(Strip::lr(), 30), "/lr/geq/20k" },
        { XR18::geq(Strip::lr(), 31), "" },
        { XR18::geq(Strip::lr(), -1), "" },
        { XR18::meterStream(), "/meters/1" },
        { XR18::rtaSourceAddress(), "/-stat/rta/source" },
        { XR18::rtaPosAddress(), "/-stat/rta/pos" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected));
    }
    // The X Air port is one above the X32's 10023, so the two constants are easy to confuse.
    EXPECT_EQ(XR18::port, 10024);
    EXPECT_EQ(XR18::meterCount, 40);
}

TEST(XR18Choices, StripLookups)
{
    struct Case {
        Strip strip;
        std::optional<int> rta;
        // Follows the kind of strip and not its number: bus 7 has no RTA source, but still answers
        // true.
        bool geq;
    };
    // A number past its range must give no value, because the plain sum would name a neighbour:
    // channel 17 would hit Aux at 17, effect return 5 would hit Bus 01 at 22, and bus 7 would hit
    // the first send at 28. The INT64_MAX row needs the check to happen on the full 64-bit number,
    // before it is narrowed to int.
    const Case cases[] = {
        { Strip::ch(1), 1, false },
        { Strip::ch(16), 16, false },
        { Strip::ch(17), std::nullopt, false },
        { Strip::ch(0), std::nullopt, false },
        { Strip::aux(), 17, false },
        { Strip::fxrtn(1), 18, false },
        { Strip::fxrtn(4), 21, false },
        { Strip::fxrtn(5), std::nullopt, false },
        { Strip::bus(1), 22, true },
        { Strip::bus(6), 27, true },
        { Strip::bus(7), std::nullopt, true },
        { Strip::fxsend(1), 28, false },
        { Strip::fxsend(4), 31, false },
        { Strip::lr(), 32, true },
        { Strip::dca(1), std::nullopt, false },
        { Strip::auxin(1), std::nullopt, false },
        { Strip::mtx(1), std::nullopt, false },
        { Strip::mono(), std::nullopt, false },
        { Strip::ch(INT64_MAX), std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip.base().toStdString());
        EXPECT_EQ(XR18::rtaSource(c.strip), c.rta);
        EXPECT_EQ(XR18::hasGEQ(c.strip), c.geq);
    }
    // Reading the optional directly relies on the rows above, which show that these strips have a
    // source.
    EXPECT_EQ(XR18::rtaSources().at(*XR18::rtaSource(Strip::lr())), QStringLiteral("Main LR"));
    EXPECT_EQ(XR18::rtaSources().at(*XR18::rtaSource(Strip::fxsend(4))), QStringLiteral("Send 4"));
    EXPECT_EQ(XR18::rtaSources().at(*XR18::rtaSource(Strip::bus(3))), QStringLiteral("Bus 03"));
}

TEST(XR18Choices, HeadampRangesAndInputSources)
{
    // The range changes between headamps 16 and 17: up to 16 they are microphone preamps with gain
    // to 60 dB, and line inputs from 17 on stop at 20 dB.
    EXPECT_EQ(XR18::headampRange(16), std::make_pair(-12.0, 60.0));
    EXPECT_EQ(XR18::headampRange(17), std::make_pair(-12.0, 20.0));

    MixerProfile sixteenMics; // the XR18's counts: 16 preamps, no line inputs
    sixteenMics.micPreamps = 16;
    sixteenMics.lineInputs = 0;
    MixerProfile fourAndFour;
    fourAndFour.micPreamps = 4;
    fourAndFour.lineInputs = 4;
    // Only the family is set, so the X32 row shows that the family alone is enough to get no
    // headamp, even for source 0.
    MixerProfile x32Family;
    x32Family.family = MixerFamily::x32;

    struct Case {
        const char* name;
        // Refers to the profiles declared above, which must therefore outlive the table.
        const MixerProfile& profile;
        std::optional<int64_t> insrc;
        std::optional<int> headamp;
    };
    // Microphone source n maps to headamp n + 1, so 3 gives 4. Line inputs follow the microphones
    // in source order but their headamps start at 17 on any model: with four microphones, source 4
    // gives 17 and 5 gives 18. Source 8 is past 4 + 4 inputs and has none. With 16 microphones and
    // no line inputs, source 16 already has none.
    const Case cases[] = {
        { "IN 1", sixteenMics, 0, 1 },
        { "IN 16", sixteenMics, 15, 16 },
        { "LINE 17 on 16 mics", sixteenMics, 16, std::nullopt },
        { "OFF", sixteenMics, 18, std::nullopt },
        { "absent", sixteenMics, std::nullopt, std::nullopt },
        { "negative", sixteenMics, -1, std::nullopt },
        { "huge", sixteenMics, INT64_MAX, std::nullopt },
        { "last mic of four", fourAndFour, 3, 4 },
        { "first line input", fourAndFour, 4, 17 },
        { "second line input", fourAndFour, 5, 18 },
        { "past the line inputs", fourAndFour, 8, std::nullopt },
        { "X32 family", x32Family, 0, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XR18::headampFor(c.insrc, c.profile), c.headamp);
    }
}
