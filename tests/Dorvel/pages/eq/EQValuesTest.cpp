// What every EQ view shares: value texts, a strip's bands and low cut as
// curve input, the input gain text, greyed bands and the gain reset, the
// spectrogram's colour history and the RTA source of live overlays.
#include "Dorvel/model/RecordingModel.h"

#include "console/Law.h"
#include "controls/ValueText.h"
#include "controls/graph/GraphStyle.h"
#include "model/StripEQ.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/Spectrogram.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(EQTexts, FrequencyGainAndTables)
{
    const struct {
        double hz;
        const char* text;
    } hz[] = {
        { 80, "80.0" }, { 630, "630.0" }, { 999.9, "999.9" }, { 999.95, "1k00" }, { 1000, "1k00" }, { 1005, "1k00" },
        { 1006, "1k01" }, { 2450, "2k45" }, { 6300, "6k30" }, { 9995, "9k99" }, { 9996, "10k0" }, { 10000, "10k0" },
        { 12500, "12k5" }, { 20000, "20k0" },
    };
    for (const auto& c : hz) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(Law::eqHzText(c.hz), QString::fromLatin1(c.text));
    }
    const struct {
        double x;
        const char* text;
    } gain[] = {
        { 0.5, "0.0" }, { 1.0, "+15.0" }, { 2.0, "+15.0" }, { 0, "-15.0" }, { -1, "-15.0" },
        { 0.5 + 0.125 / 30, "+0.25" }, { 0.5 - 0.125 / 30, "-0.25" },
    };
    for (const auto& c : gain) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(EQUI::gainText(c.x), QString::fromLatin1(c.text));
    }
    const struct {
        int bands, band;
        double hz;
    } defaults[] = { { 6, 1, 80 }, { 6, 6, 12500 }, { 4, 4, 10000 }, { 5, 1, 125 }, { 4, 0, 125 }, { 4, 9, 10000 } };
    for (const auto& c : defaults)
        EXPECT_EQ(EQUI::defaultHz(c.bands, c.band), c.hz) << c.bands << "/" << c.band;
    EXPECT_EQ(EQUI::freqMarks(520).size(), 5u);
    EXPECT_EQ(EQUI::freqMarks(520.5).size(), 10u);
    EXPECT_EQ(EQUI::names(6).at(4), QStringLiteral("High2"));
    EXPECT_EQ(EQUI::names(4).at(1), QStringLiteral("LoMid"));
    EXPECT_NEAR(EQUI::defaultQ, std::log(5.0) / std::log(100.0 / 3), 1e-15);
}

class StripEQTest : public RecordingModel {};

TEST_F(StripEQTest, XAirBusTurnsGraphicOnceItsModeReadsNonZero)
{
    EXPECT_FALSE(m->summaryEQ(Strip::bus(1)).geq);
    EXPECT_EQ(m->summaryEQ(Strip::bus(1)).bands.size(), 6u);
    hear(QStringLiteral("/bus/1/eq/mode"), OSC::Arg::i(1));
    hear(QStringLiteral("/bus/1/geq/20"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/bus/1/geq/25"), OSC::Arg::f(1.5f));
    hear(QStringLiteral("/bus/1/geq/31.5"), OSC::Arg::f(0.0f));
    const MixerModel::EQSummary s = m->summaryEQ(Strip::bus(1));
    ASSERT_TRUE(s.geq);
    ASSERT_EQ(s.bands.size(), 31u);
    EXPECT_EQ(s.bands[0], (EQCore::Band { 2, 20, 0, 4.3 }));
    EXPECT_EQ(s.bands[1].g, 15);
    EXPECT_EQ(s.bands[2].g, -15);
    EXPECT_EQ(s.bands[3].g, -15); // not heard
    EXPECT_EQ(s.bands[30].f, 20000);

    // An empty input channel: four low cuts at 20 Hz, -15 dB, Q 10.
    const MixerModel::EQSummary ch = m->summaryEQ(Strip::ch(1));
    EXPECT_FALSE(ch.geq);
    ASSERT_EQ(ch.bands.size(), 4u);
    for (const EQCore::Band& b : ch.bands)
        EXPECT_EQ(b, (EQCore::Band { 0, 20, -15, 10 }));
}

TEST_F(StripEQTest, X32BusesStayParametric)
{
    build(QStringLiteral("X32"));
    for (const Strip& s : { Strip::bus(1), Strip::lr() }) {
        hear(s.base() + QStringLiteral("/eq/mode"), OSC::Arg::i(1));
        const MixerModel::EQSummary summary = m->summaryEQ(s);
        EXPECT_FALSE(summary.geq);
        EXPECT_EQ(summary.bands.size(), 6u);
    }
    hear(QStringLiteral("/ch/01/eq/2/type"), OSC::Arg::i(2));
    hear(QStringLiteral("/ch/01/eq/2/f"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/01/eq/2/g"), OSC::Arg::f(0.75f));
    hear(QStringLiteral("/ch/01/eq/2/q"), OSC::Arg::f(1.0f));
    const EQCore::Band b = m->summaryEQ(Strip::ch(1)).bands[1];
    EXPECT_EQ(b.type, 2);
    EXPECT_NEAR(b.f, 20 * std::sqrt(1000.0), 1e-6);
    EXPECT_DOUBLE_EQ(b.g, 7.5);
    EXPECT_NEAR(b.q, 0.3, 1e-9);
}

TEST_F(StripEQTest, LowCutSlopeAndSections)
{
    const QString slope = QStringLiteral("/ch/01/preamp/hpslope");
    struct Case {
        const char* model;
        std::optional<int> hpslope;
        int db;
    };
    const Case cases[] = {
        { "XR18", std::nullopt, 24 }, { "XR18", 0, 24 }, { "X32", std::nullopt, 24 },
        { "X32", 0, 12 }, { "X32", 1, 18 }, { "X32", 2, 24 }, { "X32", 7, 24 }, { "X32", -3, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.hpslope.value_or(-99)));
        build(QString::fromLatin1(c.model));
        if (c.hpslope)
            hear(slope, OSC::Arg::i(*c.hpslope));
        EXPECT_EQ(EQCore::lowCutSlope(*m, Strip::ch(1)), c.db);
    }

    build();
    EXPECT_TRUE(EQCore::lowCutCoefs(*m, Strip::ch(1)).empty()); // hpon not heard
    hear(QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(1));
    EXPECT_EQ(EQCore::lowCutCoefs(*m, Strip::ch(1)), EQCore::lowCut(20, 24, 48000)); // no hpf yet: 20 Hz
    hear(QStringLiteral("/ch/01/preamp/hpf"), OSC::Arg::f(1.0f));
    EXPECT_EQ(EQCore::lowCutCoefs(*m, Strip::ch(1)), EQCore::lowCut(400, 24, 48000));
    hear(QStringLiteral("/ch/01/preamp/hpon"), OSC::Arg::i(0));
    EXPECT_TRUE(EQCore::lowCutCoefs(*m, Strip::ch(1)).empty());
    for (const Strip& s : { Strip::fxrtn(1), Strip::bus(1), Strip::aux() }) {
        hear(s.base() + QStringLiteral("/preamp/hpon"), OSC::Arg::i(1));
        EXPECT_TRUE(EQCore::lowCutCoefs(*m, s).empty()) << s.base().toStdString();
    }
}

TEST_F(StripEQTest, InputGainControlByFeedAndFamily)
{
    hear(QStringLiteral("/ch/03/config/insrc"), OSC::Arg::i(2));
    const std::optional<InputGainControl> ch3 = m->inputGainControl(Strip::ch(3));
    ASSERT_TRUE(ch3);
    EXPECT_EQ(*ch3, (InputGainControl { QStringLiteral("/headamp/03/gain"), -12, 60, false }));
    EXPECT_EQ(ch3->describe(0.5), QStringLiteral("+24.0"));
    EXPECT_EQ(ch3->describe(-1), QStringLiteral("-12.0"));
    EXPECT_EQ(ch3->describe(2), QStringLiteral("+60.0"));
    const std::optional<InputGainControl> aux = m->inputGainControl(Strip::aux());
    ASSERT_TRUE(aux);
    EXPECT_EQ(aux->address, QStringLiteral("/headamp/17/gain"));
    EXPECT_EQ(aux->describe(1), QStringLiteral("+20.0"));
    EXPECT_FALSE(m->inputGainControl(Strip::bus(1)));

    build(QStringLiteral("X32"));
    EXPECT_FALSE(m->inputGainControl(Strip::ch(1))); // headamp index not heard yet
    hear(QStringLiteral("/-ha/00/index"), OSC::Arg::i(-1));
    const std::optional<InputGainControl> trim = m->inputGainControl(Strip::ch(1));
    ASSERT_TRUE(trim);
    EXPECT_EQ(*trim, (InputGainControl { QStringLiteral("/ch/01/preamp/trim"), -18, 18, true }));
    EXPECT_EQ(trim->describe(0.5), QStringLiteral("Trim +0.0"));
    EXPECT_EQ(trim->describe(0), QStringLiteral("Trim -18.0"));
}

class BandPowerTest : public RecordingModel {
protected:
    std::unique_ptr<QSettings> store(const QString& name)
    {
        return std::make_unique<QSettings>(dir.filePath(name), QSettings::IniFormat);
    }
};

TEST_F(BandPowerTest, GreyedBandsAreStoredSortedAndSurviveARestart)
{
    auto defaults = store(QStringLiteral("power.ini"));
    {
        EQBandPower power(defaults.get());
        power.toggle(*m, QStringLiteral("/ch/02/eq/1/g"));
        power.toggle(*m, QStringLiteral("/ch/01/eq/4/g"));
        power.toggle(*m, QStringLiteral("/bus/1/eq/5/g"));
        power.toggle(*m, QStringLiteral("/bus/1/eq/5/g")); // twice: as before
        EXPECT_TRUE(rec.sets.empty()); // display only
    }
    defaults->sync();
    EXPECT_EQ(defaults->value(QStringLiteral("eqDimmedBands")).toStringList(),
              (QStringList { QStringLiteral("/ch/01/eq/4/g"), QStringLiteral("/ch/02/eq/1/g") }));
    EQBandPower again(defaults.get());
    EXPECT_EQ(again.dimmed(), (QSet<QString> { QStringLiteral("/ch/01/eq/4/g"), QStringLiteral("/ch/02/eq/1/g") }));

    // One key alone still reads back as a list.
    auto single = store(QStringLiteral("single.ini"));
    EQBandPower(single.get()).toggle(*m, QStringLiteral("/lr/eq/6/g"));
    EXPECT_EQ(EQBandPower(single.get()).dimmed(), (QSet<QString> { QStringLiteral("/lr/eq/6/g") }));

    // Anything but a string list starts empty.
    for (const QVariant& odd : { QVariant(3), QVariant(QStringLiteral("/ch/01/eq/1/g")), QVariant(QVariantList { 1, 2 }) }) {
        auto other = store(QStringLiteral("odd.ini"));
        other->setValue(QStringLiteral("eqDimmedBands"), odd);
        EXPECT_TRUE(EQBandPower(other.get()).dimmed().isEmpty()) << odd.toString().toStdString();
    }
}

TEST_F(BandPowerTest, ResetZeroesEveryGainAndKeepsTheGrey)
{
    EQBandPower power(nullptr);
    for (int b = 1; b <= 6; ++b) {
        hear(EQBandPower::key(Strip::bus(1), b), OSC::Arg::f(0.2f + 0.1f * b));
        hear(QStringLiteral("/bus/1/eq/%1/f").arg(b), OSC::Arg::f(0.3f));
    }
    power.toggle(*m, EQBandPower::key(Strip::bus(1), 5));
    EQBandPower::reset(*m, Strip::bus(1));
    for (int b = 1; b <= 6; ++b)
        EXPECT_EQ(m->box(EQBandPower::key(Strip::bus(1), b)).peek(), OSC::Arg::f(0.5f)) << b;
    for (const auto& [address, value] : rec.sets)
        EXPECT_TRUE(address.endsWith(QStringLiteral("/g"))) << address.toStdString();
    EXPECT_TRUE(power.isDimmed(EQBandPower::key(Strip::bus(1), 5)));
}

TEST(SpectrogramTest, ColourTableAndLevelSteps)
{
    const struct {
        int i;
        uint32_t a, r, g, b;
    } lut[] = {
        { 10, 0, 0, 0, 0 }, { 11, 47, 3, 4, 21 }, { 64, 89, 8, 27, 76 }, { 128, 141, 14, 106, 128 },
        { 200, 198, 194, 176, 39 }, { 255, 235, 235, 47, 23 }, { 1, 0, 0, 0, 0 },
    };
    for (const auto& c : lut) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(Spectrogram::lut()[size_t(c.i)], c.a << 24 | c.r << 16 | c.g << 8 | c.b);
    }
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float db;
        int index;
    } steps[] = {
        { -84, 0 }, { -100, 0 }, { -48, 128 }, { -12, 255 }, { 0, 255 }, { std::nanf(""), 0 }, { -inf, 0 }, { inf, 255 },
    };
    for (const auto& c : steps)
        EXPECT_EQ(Spectrogram::index(c.db), c.index) << c.db;
}

TEST(SpectrogramTest, RowsScrollOnlyForNewerFrames)
{
    Spectrogram s;
    const auto frame = [](double at, float level) { return Spectrogram::Frame { at, std::vector<float>(100, level) }; };
    EXPECT_TRUE(s.push(frame(0, -12)).isNull());
    EXPECT_TRUE(s.push({ 5, std::vector<float>(99, -12) }).isNull());
    EXPECT_EQ(s.pushed(), 0);

    const QImage first = s.push(frame(1, -12));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(100, 160));
    EXPECT_EQ(first.pixel(0, 0), Spectrogram::lut()[255]);
    EXPECT_EQ(s.push(frame(1, -48)), first); // the same frame again
    EXPECT_EQ(s.push(frame(0.5, -48)), first); // an older one
    EXPECT_EQ(s.pushed(), 1);

    for (int k = 0; k < 159; ++k)
        s.push(frame(2 + k, -48));
    EXPECT_EQ(s.pixels()[159 * 100], Spectrogram::lut()[255]); // the first row is at the bottom now
    s.push(frame(1000, -48));
    EXPECT_EQ(s.pushed(), 161);
    for (uint32_t px : s.pixels())
        ASSERT_EQ(px, Spectrogram::lut()[128]);
}

TEST(LiveRTA, ReadyAndRtaReadTrimAndForgetStaleFrames)
{
    Meters meters;
    meters.rtaAt = 100;
    meters.rta = std::vector<float>(99, -42.5f);
    EXPECT_TRUE(GraphStyle::rtaRead(meters, 100.1).empty());
    EXPECT_EQ(Spectrogram::ready(meters, 100.1), Spectrogram::Frame {});
    meters.rta = std::vector<float>(101, -42.5f);
    meters.rta[1] = -42.4f;
    const std::vector<float> read = GraphStyle::rtaRead(meters, 101.49);
    ASSERT_EQ(read.size(), 100u);
    EXPECT_EQ(read[0], -43.0f);
    EXPECT_EQ(read[1], -42.0f);
    const Spectrogram::Frame frame = Spectrogram::ready(meters, 101.49);
    EXPECT_EQ(frame.at, 100);
    EXPECT_EQ(frame.rta.size(), 100u);
    EXPECT_EQ(frame.rta[0], -42.5f);
    EXPECT_TRUE(GraphStyle::rtaRead(meters, 101.5).empty());
    EXPECT_EQ(Spectrogram::ready(meters, 101.5).at, 0);
}

} // namespace
