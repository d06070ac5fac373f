/*
 * Checks the texts that tell what an effect slot is used for, and the lines that describe effect
 * types and their parameters. The usage tests fill a Console with values by OSC address and ask
 * for one slot; FXUsage::slot gets the mixer's state through the two lookups, so an address left
 * out is a value not read yet. Values stay in the Console between calls, and later steps build on
 * earlier ones. The FXCatalog tests pass a hand-made catalogue, except the last, which takes the
 * shipped one.
 */
#include "fx/FXCatalog.h"
#include "fx/FXTable.h"
#include "control/ControlInfo.h"
#include "fx/FXUsage.h"

#include "console/Law.h"
#include "xair/XR18Choices.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

struct Console {
    QHash<QString, OSC::Arg> values;
    QHash<QString, QString> titles; // by strip key

    // The closure points at this Console and must not outlive it. An unknown address gives
    // nullopt, which differs from a known 0: the first may be counted as unread, the second is
    // simply no use.
    FXUsage::ValueLookup lookup() const
    {
        return [this](const QString& a) -> std::optional<OSC::Arg> {
            const auto it = values.constFind(a);
            return it == values.constEnd() ? std::nullopt : std::optional(it.value());
        };
    }
    FXUsage::TitleLookup title() const
    {
        return [this](const Strip& s) { return titles.value(ControlInfo::key(s)); };
    }
    FXUsage::Slot slot(int n, const MixerProfile& p) const { return FXUsage::slot(n, p, lookup(), title()); }
};

// The fader position of a level in dB (0 dB is 0.75).
float at(double dB)
{
    return float(Law::faderValue(dB));
}

} // namespace

TEST(FXUsage, XAirInsertsSendsAndReturn)
{
    Console c;
    const MixerProfile& p = MixerProfile::xr18();
    // On X Air channels slot n is insert choice 2n - 1 (A) or 2n (B), so slot 2 answers to 3 and
    // 4.
    c.values[QStringLiteral("/ch/01/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/ch/01/insert/sel")] = OSC::Arg::i(3); // FX2A
    c.values[QStringLiteral("/ch/02/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/ch/02/insert/sel")] = OSC::Arg::f(4.0f); // FX2B as a float
    c.values[QStringLiteral("/ch/03/insert/on")] = OSC::Arg::i(0);   // switched off
    c.values[QStringLiteral("/ch/03/insert/sel")] = OSC::Arg::i(3);
    c.values[QStringLiteral("/ch/04/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/ch/04/insert/sel")] = OSC::Arg::i(0); // OFF
    // Buses count whole slots: 2 is FX2, and the 3 that means FX2A on a channel is FX3 here.
    c.values[QStringLiteral("/bus/1/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/bus/1/insert/sel")] = OSC::Arg::i(2); // FX2
    c.values[QStringLiteral("/bus/2/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/bus/2/insert/sel")] = OSC::Arg::i(3); // FX3: another slot
    // Sends to FX2 are send 08; every input channel and the aux input are read.
    for (int ch = 1; ch <= 16; ++ch)
        c.values[QStringLiteral("/ch/%1/mix/08/level").arg(XR18::two(ch))] = OSC::Arg::f(0.0f);
    // Must follow the loop, which sets every channel's send to 0 and would wipe this level.
    c.values[QStringLiteral("/ch/05/mix/08/level")] = OSC::Arg::f(at(-10));
    c.values[QStringLiteral("/rtn/aux/mix/08/level")] = OSC::Arg::f(at(5));
    c.values[QStringLiteral("/rtn/2/mix/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/rtn/2/mix/fader")] = OSC::Arg::f(0.75f); // 0 dB
    c.titles[QStringLiteral("ch1")] = QStringLiteral("Kick");
    c.titles[QStringLiteral("ch2")] = QStringLiteral("02");      // the label: not repeated
    c.titles[QStringLiteral("ch5")] = QStringLiteral("ch5");     // the key: not repeated
    c.titles[QStringLiteral("bus1")] = QStringLiteral("Vocal");

    const FXUsage::Slot s = c.slot(2, p);
    EXPECT_EQ(s.slot, 2);
    // Inserts come first, channels before buses, then sends, then the return. The insert values
    // that were not set for the other channels add no count of unread values.
    const QStringList expected{
        QStringLiteral("인서트 ch1(Kick)"),
        QStringLiteral("인서트 ch2"),
        QStringLiteral("인서트 bus1(Vocal)"),
        QStringLiteral("센드 ch5 -10.0 dB"),
        QStringLiteral("센드 aux +5.0 dB"),
        QStringLiteral("리턴 켜짐 0.0 dB"),
    };
    EXPECT_EQ(s.uses, expected);
    EXPECT_FALSE(s.free());
}

TEST(FXUsage, XAirUnreadableValuesAreCounted)
{
    Console c;
    const MixerProfile& p = MixerProfile::xr18();
    // Nothing known: 16 channel sends + the aux send + the return.
    FXUsage::Slot s = c.slot(1, p);
    // The return counts once though it has a switch and a fader, and unknown insert switches count
    // nothing: 16 + 1 + 1 = 18.
    EXPECT_EQ(s.uses, QStringList{QStringLiteral("못 읽은 값 18개")});

    // Known zero sends add nothing and count nothing; a DCA without insert values neither.
    for (int ch = 1; ch <= 16; ++ch)
        c.values[QStringLiteral("/ch/%1/mix/07/level").arg(XR18::two(ch))] = OSC::Arg::f(0.0f);
    c.values[QStringLiteral("/rtn/aux/mix/07/level")] = OSC::Arg::f(0.0f);
    c.values[QStringLiteral("/rtn/1/mix/on")] = OSC::Arg::i(1);
    // A return that is switched on with its fader at the bottom is no use, so the slot comes out
    // free.
    c.values[QStringLiteral("/rtn/1/mix/fader")] = OSC::Arg::f(0.0f);
    EXPECT_TRUE(c.slot(1, p).free());

    // An insert with the switch known but no selection counts one.
    c.values[QStringLiteral("/ch/09/insert/on")] = OSC::Arg::i(1);
    EXPECT_EQ(c.slot(1, p).uses, QStringList{QStringLiteral("못 읽은 값 1개")});
    // A text where a number belongs is unreadable too.
    c.values[QStringLiteral("/ch/09/insert/sel")] = OSC::Arg::s(QStringLiteral("FX1A"));
    EXPECT_EQ(c.slot(1, p).uses, QStringList{QStringLiteral("못 읽은 값 1개")});
}

TEST(FXUsage, XAirSlotBeyondTheFxSendsHasInsertsOnly)
{
    Console c;
    MixerProfile p = MixerProfile::xr18();
    p.fxSends = 2;
    c.values[QStringLiteral("/ch/03/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/ch/03/insert/sel")] = OSC::Arg::i(5); // FX3A
    c.values[QStringLiteral("/ch/04/insert/on")] = OSC::Arg::i(1);   // unreadable, but not reported
    // Slot 3 lies above fxSends, so its missing send and return values are not counted. On slot 1
    // above, an insert like that of ch4 did add a count of 1.
    EXPECT_EQ(c.slot(3, p).uses, QStringList{QStringLiteral("인서트 ch3")});
}

TEST(FXUsage, X32SourcesBusSendsAndReturns)
{
    Console c;
    const MixerProfile& p = MixerProfile::x32();
    c.values[QStringLiteral("/fx/3/source/l")] = OSC::Arg::i(5);
    c.values[QStringLiteral("/fx/3/source/r")] = OSC::Arg::i(5); // the same bus: examined once
    c.values[QStringLiteral("/ch/01/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/ch/01/insert/sel")] = OSC::Arg::i(5); // FX3L
    // Unlike on X Air, buses share the channels' numbering: 5 and 6 are the left and right side of
    // slot 3.
    c.values[QStringLiteral("/bus/4/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/bus/4/insert/sel")] = OSC::Arg::i(6); // FX3R
    for (const Strip& s : p.inputs())
        c.values[s.base() + QStringLiteral("/mix/05/level")] = OSC::Arg::f(0.0f);
    // No mix/05/on is set for ch2: an unknown switch is taken as on and is not counted as unread.
    c.values[QStringLiteral("/ch/02/mix/05/level")] = OSC::Arg::f(at(-3));
    c.values[QStringLiteral("/ch/03/mix/05/level")] = OSC::Arg::f(at(-3));
    c.values[QStringLiteral("/ch/03/mix/05/on")] = OSC::Arg::i(0); // switched off
    c.values[QStringLiteral("/auxin/01/mix/05/level")] = OSC::Arg::f(at(-20));
    c.values[QStringLiteral("/auxin/01/mix/05/on")] = OSC::Arg::s(QStringLiteral("?")); // unreadable: on
    // Slot 3 returns on 5 and 6 (2 * 3 - 1 and 2 * 3). Both are open, but only the first is
    // listed.
    c.values[QStringLiteral("/rtn/5/mix/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/rtn/5/mix/fader")] = OSC::Arg::f(at(-6));
    c.values[QStringLiteral("/rtn/6/mix/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/rtn/6/mix/fader")] = OSC::Arg::f(at(-6));

    const QStringList expected{
        QStringLiteral("인서트 ch1"),
        QStringLiteral("인서트 bus4"),
        QStringLiteral("센드 ch2 → bus5 -3.0 dB"),
        QStringLiteral("센드 auxin1 → bus5 -20.0 dB"),
        QStringLiteral("리턴 FX 3L 켜짐 -6.0 dB"), // one return line at most
    };
    EXPECT_EQ(c.slot(3, p).uses, expected);
}

TEST(FXUsage, X32MonoCentreFeedAndInsertOnlySlots)
{
    Console c;
    const MixerProfile& p = MixerProfile::x32();
    // 17 is the mono centre feed rather than a bus, so no channel sends are reported as unread. It
    // is named once for each side, whereas a bus on both sides is examined once.
    c.values[QStringLiteral("/fx/1/source/l")] = OSC::Arg::i(17);
    c.values[QStringLiteral("/fx/1/source/r")] = OSC::Arg::i(17);
    // Neither return is listed: one has its level up but is off, the other is on with the fader at
    // the bottom.
    c.values[QStringLiteral("/rtn/1/mix/on")] = OSC::Arg::i(0);
    c.values[QStringLiteral("/rtn/1/mix/fader")] = OSC::Arg::f(at(0));
    c.values[QStringLiteral("/rtn/2/mix/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/rtn/2/mix/fader")] = OSC::Arg::f(0.0f);
    EXPECT_EQ(c.slot(1, p).uses, (QStringList{QStringLiteral("입력 M/C"), QStringLiteral("입력 M/C")}));

    // Slot 6 reads inserts only: nothing else is asked, nothing counted.
    c.values[QStringLiteral("/mtx/02/insert/on")] = OSC::Arg::i(1);
    c.values[QStringLiteral("/mtx/02/insert/sel")] = OSC::Arg::i(12); // FX6R
    EXPECT_EQ(c.slot(6, p).uses, QStringList{QStringLiteral("인서트 mtx2")});
}

TEST(FXUsage, Summary)
{
    FXUsage::Slot s{2, {}};
    EXPECT_EQ(FXUsage::summary(s, 3), QStringLiteral("빈 칸"));
    s.uses = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    // The limit is how many uses are written out; the rest become a number: 5 - 4 = 1.
    EXPECT_EQ(FXUsage::summary(s, 4), QStringLiteral("a · b · c · d 외 1곳"));
    EXPECT_EQ(FXUsage::summary(s, 5), QStringLiteral("a · b · c · d · e"));
    EXPECT_EQ(FXUsage::summary(s, 0), QStringLiteral(" 외 5곳"));
    // A negative limit acts as 0, so the rest is 5 and not 7.
    EXPECT_EQ(FXUsage::summary(s, -2), QStringLiteral(" 외 5곳"));
}

namespace {

FXParam param(const char* n, std::optional<double> lo, std::optional<double> hi, std::optional<QString> u = {})
{
    FXParam p;
    p.n = QString::fromUtf8(n);
    p.k = QStringLiteral("lin");
    p.lo = lo;
    p.hi = hi;
    p.u = std::move(u);
    return p;
}

std::vector<FXType> catalogue()
{
    std::vector<FXType> all;
    // The position in this vector is the type number, so it must keep the order of
    // XR18::fxTypes(); the fixed indices below depend on it.
    for (const QString& code : XR18::fxTypes())
        all.push_back(FXType{code, code.toLower(), {}});
    FXParam mode;
    mode.n = QStringLiteral("mode");
    mode.k = QStringLiteral("list");
    mode.items = QStringList{QStringLiteral("ST"), QStringLiteral("X"), QStringLiteral("M")};
    all[10].params = {param("time", 1, 3000, QStringLiteral("ms")), mode, param("lo cut", 20, 20000, QStringLiteral("Hz")),
                      param("mix", std::nullopt, std::nullopt), param("gain", -12.5, 12.5, QString())};
    // These parameters stay at their defaults, since a graphic EQ is described by its bands. 64 is
    // two sides of 31 bands and a master, 32 is one side.
    all[27].params.resize(64); // GEQ2: dual graphic EQ
    all[28].params.resize(32); // GEQ
    return all;
}

} // namespace

TEST(FXCatalog, TypeLinesByGroup)
{
    const auto cat = catalogue();
    // Lines follow the order of the groups, not of the request: HALL comes before DLY though asked
    // for later. Unknown codes gather in the last line, in the order given and with repeats kept.
    const QStringList lines
        = FXCatalog::typeLines({QStringLiteral("DLY"), QStringLiteral("HALL"), QStringLiteral("NOPE"),
                                QStringLiteral("GEQ"), QStringLiteral("ZZZ"), QStringLiteral("NOPE")},
                               cat);
    const QStringList expected{
        QStringLiteral("Reverb: HALL hall"),
        QStringLiteral("Delay: DLY dly"),
        QStringLiteral("EQ: GEQ geq"),
        QStringLiteral("기타: NOPE · ZZZ · NOPE"),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(FXCatalog::typeLines({}, cat).isEmpty());
    // Without a catalogue every code falls into the last line.
    EXPECT_EQ(FXCatalog::typeLines({QStringLiteral("HALL")}, {}), QStringList{QStringLiteral("기타: HALL")});
}

TEST(FXCatalog, ParameterLines)
{
    const auto cat = catalogue();
    // The ends get decimals by size, as in text(): 1 shows as 1.00 and 3000 as 3000. Hertz keep
    // plain digits here, 20000 rather than 20.0k, and a parameter without limits gets 0.00 to
    // 1.00.
    const QStringList expected{
        QStringLiteral("par/01 time 1.00~3000 ms"),
        QStringLiteral("par/02 mode ST|X|M"),
        QStringLiteral("par/03 lo cut 20.0~20000 Hz"),
        QStringLiteral("par/04 mix 0.00~1.00"),
        QStringLiteral("par/05 gain -12.5~12.5"),
    };
    EXPECT_EQ(FXCatalog::params(QStringLiteral("dly"), cat), expected);
    EXPECT_FALSE(FXCatalog::params(QStringLiteral("NOPE"), cat).has_value());

    const QString d = QStringLiteral("31밴드(20 Hz~20k Hz) -15~15 dB");
    // Side B starts after the master of side A: 32 + 1 = 33 up to 63 for the bands, then 64 for
    // its own master.
    EXPECT_EQ(FXCatalog::params(QStringLiteral("geq2"), cat),
              (QStringList{QStringLiteral("par/01~31 A ") + d + QStringLiteral(", par/32 A 마스터"),
                           QStringLiteral("par/33~63 B ") + d + QStringLiteral(", par/64 B 마스터")}));
    EXPECT_EQ(FXCatalog::params(QStringLiteral("GEQ"), cat),
              (QStringList{QStringLiteral("par/01~31 ") + d, QStringLiteral("par/32 마스터")}));
    // A type without parameters gives no lines, not none.
    EXPECT_EQ(FXCatalog::params(QStringLiteral("HALL"), cat), QStringList{});
}

TEST(FXCatalog, ShippedCatalogueText)
{
    // The calls below pass no catalogue and so rely on the shipped one; a build where its length
    // differs from the type list skips the test.
    if (FXTable::all().size() != size_t(XR18::fxTypes().size()))
        GTEST_SKIP() << "no full FX catalogue in this build";
    // Every X Air type belongs to a group: nine lines, none for ungrouped codes.
    const QStringList lines = FXCatalog::typeLines(XR18::fxTypes());
    EXPECT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Reverb: HALL ")));
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("기타: "))) << line.toStdString();

    const auto geq2 = FXCatalog::params(QStringLiteral("geq2"));
    ASSERT_TRUE(geq2.has_value());
    EXPECT_EQ(geq2->size(), 2);
    EXPECT_TRUE(geq2->first().startsWith(QStringLiteral("par/01~31 A ")));
    const auto hall = FXCatalog::params(QStringLiteral("HALL"));
    ASSERT_TRUE(hall.has_value());
    // Outside the graphic EQs each parameter has a line of its own, and type 0 is HALL, so the two
    // counts must agree.
    EXPECT_EQ(hall->size(), qsizetype(FXTable::type(0)->params.size()));
    EXPECT_TRUE(hall->first().startsWith(QStringLiteral("par/01 ")));
}
