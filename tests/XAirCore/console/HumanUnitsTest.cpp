// A value in a unit is read in the unit of the address it is given for: a
// unit of the same quantity is converted, one of another quantity refused
// with the unit the address takes; AI values (encode) and typed entry alike.
#include "console/Human.h"

#include "console/Law.h"
#include "fx/FXTable.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace units {

struct Family {
    const char* name;
    const MixerProfile& profile;
    friend void PrintTo(const Family& f, std::ostream* out) { *out << f.name; }
};

// The slot-1 value of the FX type with this catalogue id on a model.
std::optional<int64_t> fxTypeValue(const QString& id, const MixerProfile& profile)
{
    const std::vector<FXType>& table = FXTable::all();
    for (int64_t value = 0; value < profile.fxTypeNames(1).size(); ++value) {
        const auto index = profile.fxTableIndex(1, value);
        if (index && size_t(*index) < table.size() && table[size_t(*index)].id == id)
            return value;
    }
    return std::nullopt;
}

struct UnitCase {
    const char* fx;      // the FX type slot 1 runs, by catalogue id; null for a console address
    const char* address;
    const char* text;
    // What the text stands for: a number in the address's own unit, or the
    // refusal (both families share these ranges).
    std::optional<double> number;
    const char* refusal;
};

constexpr std::nullopt_t no = std::nullopt;

// Every unit on every quantity: a number, its own unit, the other unit of
// its quantity, units of each other quantity, "k" outside frequencies, and
// numbers the reader does not take whole.
const UnitCase unitCases[] = {
    // time in ms, linear and logarithmic
    { nullptr, "/ch/01/dyn/attack", "20", 20, nullptr },
    { nullptr, "/ch/01/dyn/attack", "20 ms", 20, nullptr },
    { nullptr, "/ch/01/dyn/attack", "0.02 s", 20, nullptr },
    { nullptr, "/ch/01/dyn/attack", "0.02S", 20, nullptr },
    { nullptr, "/ch/01/dyn/attack", "1.5 s", no, "범위 밖 (0.00 ~ 120 ms)" },
    { nullptr, "/ch/01/dyn/attack", "3 Hz", no, "'3 Hz' 은(는) 시간이 아님: 이 값의 단위는 ms (0.00 ~ 120 ms)" },
    { nullptr, "/ch/01/dyn/attack", "5k", no, "'5k' 은(는) 시간이 아님: 이 값의 단위는 ms (0.00 ~ 120 ms)" },
    { nullptr, "/ch/01/dyn/attack", "-3 dB", no, "'-3 dB' 은(는) 시간이 아님: 이 값의 단위는 ms (0.00 ~ 120 ms)" },
    { nullptr, "/ch/01/dyn/attack", "50 %", no, "'50 %' 은(는) 시간이 아님: 이 값의 단위는 ms (0.00 ~ 120 ms)" },
    { nullptr, "/ch/01/dyn/attack", "90 \u00B0", no, "'90 \u00B0' 은(는) 시간이 아님: 이 값의 단위는 ms (0.00 ~ 120 ms)" },
    { nullptr, "/ch/01/dyn/attack", "0x14", no, "'0x14' 을(를) 시간으로 읽을 수 없음 (0.00 ~ 120 ms)" },
    { nullptr, "/ch/01/gate/hold", "0.5 s", 500, nullptr },
    { nullptr, "/ch/01/dyn/release", "1.5 s", 1500, nullptr },
    // frequency in Hz
    { nullptr, "/ch/01/eq/1/f", "3k21", 3210, nullptr },
    { nullptr, "/ch/01/eq/1/f", "3k21 Hz", 3210, nullptr },
    { nullptr, "/ch/01/eq/1/f", "3.21 kHz", 3210, nullptr },
    { nullptr, "/ch/01/eq/1/f", "1.5 khz", 1500, nullptr },
    { nullptr, "/ch/01/eq/1/f", "250 hz", 250, nullptr },
    { nullptr, "/ch/01/eq/1/f", "30 kHz", no, "범위 밖 (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/eq/1/f", "20 ms", no, "'20 ms' 은(는) 주파수가 아님: 이 값의 단위는 Hz (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/eq/1/f", "1.5 s", no, "'1.5 s' 은(는) 주파수가 아님: 이 값의 단위는 Hz (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/eq/1/f", "0.5 dB", no, "'0.5 dB' 은(는) 주파수가 아님: 이 값의 단위는 Hz (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/eq/1/f", "50%", no, "'50%' 은(는) 주파수가 아님: 이 값의 단위는 Hz (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/eq/1/f", "0x3E8", no, "'0x3E8' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/eq/1/f", "3k\uFF12\uFF11", no,
      "'3k\uFF12\uFF11' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/eq/1/f", "2k\u00BD", no, "'2k\u00BD' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/eq/1/f", "1k ms", no, "'1k ms' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)" },
    { nullptr, "/ch/01/preamp/hpf", "0.1 kHz", 100, nullptr },
    { nullptr, "/ch/01/preamp/hpf", "200 ms", no, "'200 ms' 은(는) 주파수가 아님: 이 값의 단위는 Hz (20.0 ~ 400 Hz)" },
    // level in dB: a range and the fader
    { nullptr, "/ch/02/eq/1/g", "3 dB", 3, nullptr },
    { nullptr, "/ch/02/eq/1/g", "-3", -3, nullptr },
    { nullptr, "/ch/02/eq/1/g", "3 Hz", no, "'3 Hz' 은(는) 레벨이 아님: 이 값의 단위는 dB (-15.0 ~ 15.0 dB)" },
    { nullptr, "/ch/02/eq/1/g", "50 %", no, "'50 %' 은(는) 레벨이 아님: 이 값의 단위는 dB (-15.0 ~ 15.0 dB)" },
    { nullptr, "/ch/02/eq/1/g", "2.24 s", no, "'2.24 s' 은(는) 레벨이 아님: 이 값의 단위는 dB (-15.0 ~ 15.0 dB)" },
    { nullptr, "/ch/02/eq/1/g", "5k", no, "'5k' 은(는) 레벨이 아님: 이 값의 단위는 dB (-15.0 ~ 15.0 dB)" },
    { nullptr, "/ch/02/eq/1/g", "20", no, "범위 밖 (-15.0 ~ 15.0 dB)" },
    { nullptr, "/ch/01/mix/fader", "-6 dB", -6, nullptr },
    { nullptr, "/ch/01/mix/fader", "-\u221E dB", -INFINITY, nullptr },
    { nullptr, "/ch/01/mix/fader", "-6 Hz", no, "'-6 Hz' 은(는) 레벨이 아님: 이 값의 단위는 dB (-inf ~ +10 dB)" },
    { nullptr, "/ch/01/mix/fader", "50 %", no, "'50 %' 은(는) 레벨이 아님: 이 값의 단위는 dB (-inf ~ +10 dB)" },
    { nullptr, "/ch/01/mix/fader", "1k", no, "'1k' 은(는) 레벨이 아님: 이 값의 단위는 dB (-inf ~ +10 dB)" },
    { nullptr, "/ch/01/mix/fader", "20 ms", no, "'20 ms' 은(는) 레벨이 아님: 이 값의 단위는 dB (-inf ~ +10 dB)" },
    { nullptr, "/ch/01/mix/fader", "0x5", no, "'0x5' 을(를) dB 레벨로 읽을 수 없음 (예: -10, -inf)" },
    // percentage
    { nullptr, "/ch/01/dyn/mix", "50 %", 50, nullptr },
    { nullptr, "/ch/01/dyn/mix", "0.5 s", no, "'0.5 s' 은(는) 퍼센트가 아님: 이 값의 단위는 % (0.00 ~ 100 %)" },
    { nullptr, "/ch/01/dyn/mix", "3 dB", no, "'3 dB' 은(는) 퍼센트가 아님: 이 값의 단위는 % (0.00 ~ 100 %)" },
    // a plain number
    { nullptr, "/ch/01/eq/1/q", "2", 2, nullptr },
    { nullptr, "/ch/01/eq/1/q", "2 dB", no, "'2 dB' 은(는) 단위 없는 숫자가 아님: 이 값은 단위 없이 (10.0 ~ 0.30)" },
    { nullptr, "/ch/01/dyn/knee", "2 %", no, "'2 %' 은(는) 단위 없는 숫자가 아님: 이 값은 단위 없이 (0.00 ~ 5.00)" },
    // FX parameters in their catalogue's units
    { "HALL", "/fx/1/par/01", "0.1 s", 100, nullptr },
    { "HALL", "/fx/1/par/02", "2.24 s", 2.24, nullptr },
    { "HALL", "/fx/1/par/02", "500 ms", 0.5, nullptr },
    { "HALL", "/fx/1/par/02", "2 Hz", no, "'2 Hz' 은(는) 시간이 아님: 이 값의 단위는 s (0.20 ~ 5.00 s)" },
    { "HALL", "/fx/1/par/04", "5k", 5000, nullptr },
    { "HALL", "/fx/1/par/04", "5 s", no, "'5 s' 은(는) 주파수가 아님: 이 값의 단위는 Hz (1000 ~ 20000 Hz)" },
    { "HALL", "/fx/1/par/06", "-3 dB", -3, nullptr },
    { "HALL", "/fx/1/par/12", "50 %", 50, nullptr },
    { "HALL", "/fx/1/par/12", "1.5 s", no, "'1.5 s' 은(는) 퍼센트가 아님: 이 값의 단위는 % (0.00 ~ 100 %)" },
    { "HALL", "/fx/1/par/03", "50 ms", no, "'50 ms' 은(는) 단위 없는 숫자가 아님: 이 값은 단위 없이 (2.00 ~ 100)" },
    { "CRS", "/fx/1/par/09", "90 \u00B0", 90, nullptr },
    { "CRS", "/fx/1/par/09", "90 %", no, "'90 %' 은(는) 각도가 아님: 이 값의 단위는 \u00B0 (0.00 ~ 180 \u00B0)" },
    // a choice and a switch read numbers as they always did
    { nullptr, "/ch/01/mix/on", "1", 1, nullptr },
};

class HumanUnits : public ::testing::TestWithParam<Family> {};

TEST_P(HumanUnits, ATextIsReadInTheUnitOfItsAddress)
{
    const MixerProfile& profile = GetParam().profile;
    for (const UnitCase& c : unitCases) {
        const QString address = u8(c.address);
        SCOPED_TRACE(std::string(c.address) + " \"" + c.text + "\"");
        Human::FXTypeLookup fxType;
        if (c.fx) {
            const std::optional<int64_t> value = fxTypeValue(u8(c.fx), profile);
            ASSERT_TRUE(value);
            fxType = [value](int64_t) { return value; };
        }
        const Human::Encoded got = Human::encode(address, Human::Value(u8(c.text)), fxType, profile);
        // Typed entry knows no FX type: the FX parameters are the AI's.
        const std::optional<double> typed = c.fx ? std::nullopt : Human::typed(address, u8(c.text), profile).position;
        if (c.number) {
            const Human::Encoded want = Human::encode(address, Human::Value(*c.number), fxType, profile);
            ASSERT_TRUE(want.arg);
            ASSERT_TRUE(got.arg) << got.error->toStdString();
            EXPECT_EQ(*got.arg, *want.arg);
            if (!c.fx && want.arg->isFloat()) {
                ASSERT_TRUE(typed);
                EXPECT_FLOAT_EQ(float(*typed), want.arg->floatValue());
            }
            continue;
        }
        ASSERT_TRUE(got.error);
        EXPECT_EQ(*got.error, u8(c.refusal));
        // Typed into a field, the same refusal, and nothing is written.
        if (!c.fx) {
            const Human::Typed t = Human::typed(address, u8(c.text), profile);
            EXPECT_FALSE(t.position);
            EXPECT_EQ(t.error.value_or(QString()), u8(c.refusal));
        }
    }
}

constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// The addresses a text is typed into or proposed for, one of each kind.
const char* const fader = "/ch/01/mix/fader";  // dB, −∞ … +10
const char* const eqFreq = "/ch/01/eq/1/f";     // 20 … 20000 Hz, logarithmic
const char* const lowCut = "/ch/01/preamp/hpf"; // 20 … 400 Hz, logarithmic
const char* const eqGain = "/ch/02/eq/1/g";     // −15 … 15 dB, linear

struct BothRoadsCase {
    const char* address;
    const char* text;
    std::optional<double> number; // in the address's own unit; −∞ for a fader's bottom; none for a refusal
    const char* refusal;
};

// One reading of every text, whichever road it comes by: a decimal comma
// is a decimal point ("1,5k" is 1.5 kHz) except where it could as well
// group thousands ("1,000" is refused), a space only groups thousands, a
// number outside the address's range is refused naming the range, and
// below a fader's floor is its −∞.
const BothRoadsCase bothRoadsCases[] = {
    // what people write
    { fader, "-12.5", -12.5, nullptr },
    { fader, "-12,5 dB", -12.5, nullptr },
    { fader, "0", 0, nullptr },
    { fader, "+10 dB", 10, nullptr },
    { fader, "-inf", minusInfinity, nullptr },
    { fader, "-\u221E", minusInfinity, nullptr },
    { fader, "-\u221E dB", minusInfinity, nullptr },
    { fader, "-oo", minusInfinity, nullptr },
    { fader, "inf", minusInfinity, nullptr },
    { fader, "\u221E", minusInfinity, nullptr },
    { fader, "oo", minusInfinity, nullptr },
    { fader, "-100 dB", minusInfinity, nullptr }, // below the floor of -90
    { eqFreq, "1.5k", 1500, nullptr },
    { eqFreq, "1,5k", 1500, nullptr },
    { eqFreq, "2,25 kHz", 2250, nullptr },
    { eqFreq, "1k", 1000, nullptr },
    { eqFreq, "1000", 1000, nullptr },
    { eqFreq, "1 000", 1000, nullptr },
    { eqFreq, "5k02 Hz", 5020, nullptr },
    { lowCut, "100,5", 100.5, nullptr },
    { lowCut, "0,1k", 100, nullptr },
    { eqGain, "-12.5", -12.5, nullptr },
    { eqGain, "-12,5 dB", -12.5, nullptr },
    { eqGain, "1,5", 1.5, nullptr },
    { eqGain, "0", 0, nullptr },
    // what no address takes, or no one can read one way
    { fader, "1 000", no, "페이더 · 센드 범위는 -inf ~ +10 dB" },
    { fader, "10.5", no, "페이더 · 센드 범위는 -inf ~ +10 dB" },
    { fader, "1e9", no, "페이더 · 센드 범위는 -inf ~ +10 dB" },
    { fader, "1,000", no, "'1,000' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 (예: 1000, 1.5) (-inf ~ +10 dB)" },
    { fader, "NaN", no, "'NaN' 을(를) dB 레벨로 읽을 수 없음 (예: -10, -inf)" },
    { fader, "--3", no, "'--3' 을(를) dB 레벨로 읽을 수 없음 (예: -10, -inf)" },
    { fader, "+inf", no, "'+inf' 을(를) dB 레벨로 읽을 수 없음 (예: -10, -inf)" },
    { eqFreq, "1,5", no, "범위 밖 (20.0 ~ 20000 Hz)" },
    { eqFreq, "1,50", no, "범위 밖 (20.0 ~ 20000 Hz)" },
    { eqFreq, "25k", no, "범위 밖 (20.0 ~ 20000 Hz)" },
    { eqFreq, "1e9", no, "범위 밖 (20.0 ~ 20000 Hz)" },
    { eqFreq, "0", no, "양수가 필요 (20.0 ~ 20000 Hz)" },
    { eqFreq, "1,000", no, "'1,000' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 (예: 1000, 1.5) (20.0 ~ 20000 Hz)" },
    { eqFreq, "2,500 Hz", no, "'2,500 Hz' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 (예: 1000, 1.5) (20.0 ~ 20000 Hz)" },
    { eqFreq, "1,000.5", no, "'1,000.5' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)" },
    { eqFreq, "NaN", no, "'NaN' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)" },
    { eqFreq, "--3", no, "'--3' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)" },
    { lowCut, "1,5k", no, "범위 밖 (20.0 ~ 400 Hz)" },
    { lowCut, "10", no, "범위 밖 (20.0 ~ 400 Hz)" },
    { lowCut, "1,000", no, "'1,000' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 (예: 1000, 1.5) (20.0 ~ 400 Hz)" },
    { eqGain, "16", no, "범위 밖 (-15.0 ~ 15.0 dB)" },
    { eqGain, "-16", no, "범위 밖 (-15.0 ~ 15.0 dB)" },
    { eqGain, "-inf", no, "숫자가 필요 (-15.0 ~ 15.0 dB)" },
    { eqGain, "1 5", no, "'1 5' 을(를) dB 값으로 읽을 수 없음 (-15.0 ~ 15.0 dB)" },
    { eqGain, "1,000", no, "'1,000' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 (예: 1000, 1.5) (-15.0 ~ 15.0 dB)" },
};

// The position a number stands for at these addresses, by the laws as
// people know them (all the numbers above sit on the console's grids).
double positionOf(const QString& address, double n)
{
    if (address == QLatin1String(fader))
        return std::isinf(n) ? 0.0 : Law::faderValue(n);
    if (address == QLatin1String(eqFreq))
        return std::log(n / 20) / std::log(1000.0);
    if (address == QLatin1String(lowCut))
        return std::log(n / 20) / std::log(20.0);
    return (n + 15) / 30;
}

TEST_P(HumanUnits, BothRoadsReadEveryTextAlike)
{
    const MixerProfile& profile = GetParam().profile;
    for (const BothRoadsCase& c : bothRoadsCases) {
        const QString address = u8(c.address);
        SCOPED_TRACE(std::string(c.address) + " \"" + c.text + "\"");
        const Human::Encoded proposed = Human::encode(address, Human::Value(u8(c.text)), {}, profile);
        const Human::Typed typed = Human::typed(address, u8(c.text), profile);
        if (c.number) {
            const double want = positionOf(address, *c.number);
            ASSERT_TRUE(proposed.arg) << "AI road refused: " << proposed.error->toStdString();
            ASSERT_TRUE(proposed.arg->isFloat());
            EXPECT_NEAR(proposed.arg->floatValue(), want, 1e-6);
            ASSERT_TRUE(typed.position) << "typed road refused: " << typed.error.value_or(QString()).toStdString();
            EXPECT_NEAR(*typed.position, want, 1e-6);
            EXPECT_FALSE(typed.error);
            continue;
        }
        ASSERT_TRUE(proposed.error) << "AI road took it";
        EXPECT_EQ(*proposed.error, u8(c.refusal));
        EXPECT_FALSE(typed.position) << "typed road took it";
        EXPECT_EQ(typed.error.value_or(QString()), u8(c.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, HumanUnits,
                         ::testing::Values(Family { "XR18", MixerProfile::xr18() }, Family { "X32", MixerProfile::x32() }),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace units
