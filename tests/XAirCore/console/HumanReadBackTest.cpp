// Every text Human::describe writes for a value, given back to
// Human::encode unchanged, is accepted and stands for the same value: the
// AI tools read values in that form and write them back in it. Written in
// another unit, it is converted or refused by the unit's quantity.
#include "console/ChannelIconPolicy.h"
#include "console/Human.h"
#include "console/MixerGrid.h"
#include "fx/FXTable.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace readback {

// The values to try for one address: the whole travel of a continuous
// kind, every item of a choice, both switch states, each mask item.
std::vector<OSC::Arg> samples(const QString& address, const Human::Spec& spec, const MixerProfile& profile)
{
    std::vector<OSC::Arg> out;
    const auto floats = [&](int n) {
        for (int k = 0; k <= n; ++k)
            out.push_back(OSC::Arg::f(float(double(k) / n)));
    };
    switch (spec.kind.which()) {
    case ParamKind::Case::choice: {
        // A filler repeated across a gap of a list (the X32's RTA sources
        // between the inputs and the POST taps) names no value of its own.
        const QStringList& items = spec.kind.asChoice()->items;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.indexOf(items[i]) == i)
                out.push_back(OSC::Arg::i(int32_t(i)));
        }
        break;
    }
    case ParamKind::Case::toggle:
        out = { OSC::Arg::i(0), OSC::Arg::i(1) };
        break;
    case ParamKind::Case::text:
        out = { OSC::Arg::s(QStringLiteral("Kick 1")) };
        break;
    case ParamKind::Case::fader:
        // Every 1023rd step: −∞, the −90 dB end, the breakpoints and +10 dB.
        for (int k = 0; k <= 1023; k += 3)
            out.push_back(OSC::Arg::f(float(k / 1023.0)));
        out.push_back(OSC::Arg::f(1));
        break;
    case ParamKind::Case::lin:
        if (const auto layout = Human::bitMask(address, profile)) {
            out.push_back(OSC::Arg::i(0));
            for (int b : layout->bits)
                out.push_back(OSC::Arg::i(int32_t(1u << b)));
            out.push_back(OSC::Arg::i(int32_t(layout->all())));
        } else {
            floats(200);
        }
        break;
    case ParamKind::Case::log:
        floats(200);
        break;
    }
    return out;
}

// One address, every sample: the description reads back, and what it reads
// back to shows the same (a choice, switch or mask the very same value).
// The first sample that fails is the address's failure.
void readsBack(const QString& address, const Human::FXTypeLookup& fxType, const MixerProfile& profile)
{
    const Human::Spec spec = Human::spec(address, fxType, profile);
    for (OSC::Arg arg : samples(address, spec, profile)) {
        // A value the console can hold: an X Air keeps its own steps.
        arg = MixerGrid::snap(arg, address, profile);
        const QString text = Human::describe(address, arg, fxType, profile);
        const std::string where = address.toStdString() + " shown as \"" + text.toStdString() + "\"";
        const Human::Encoded back = Human::encode(address, Human::Value(text), fxType, profile);
        if (!back.arg) {
            ADD_FAILURE() << where << " is refused: " << back.error->toStdString();
            return;
        }
        // ... and what the console keeps of it, on its own steps again.
        const QString again = Human::describe(address, MixerGrid::snap(*back.arg, address, profile), fxType, profile);
        bool same = false;
        switch (spec.kind.which()) {
        case ParamKind::Case::choice:
        case ParamKind::Case::toggle:
        case ParamKind::Case::text:
            same = *back.arg == arg;
            break;
        case ParamKind::Case::lin:
            if (Human::bitMask(address, profile) || address.endsWith(QLatin1String("/pan"))) {
                same = Human::bitMask(address, profile) ? *back.arg == arg : again == text;
                break;
            }
            [[fallthrough]];
        case ParamKind::Case::fader:
        case ParamKind::Case::log: {
            // The same value within the step the text shows: described
            // again, it reads as the same number ("100" and "100.0" alike).
            const Human::Unit* unit = Human::unitOf(spec.kind);
            const auto shown = Human::parseNumber(text, unit).number;
            const auto reshown = Human::parseNumber(again, unit).number;
            same = shown && reshown
                && (*reshown == *shown || std::fabs(*reshown - *shown) <= std::fabs(*shown) * 1e-9);
            break;
        }
        }
        if (!same) {
            ADD_FAILURE() << where << " reads back as \"" << again.toStdString() << "\"";
            return;
        }
    }
}

// Every unit of the table; "5k" is a frequency's way of writing one.
const char* const everyUnit[] = { "dB", "Hz", "kHz", "ms", "s", "%", "\u00B0" };

// One address in every unit: the value it shows at mid travel, written in
// each other unit of its quantity, reads as the same value; written in a
// unit of another quantity it is refused, the refusal naming the address's
// unit, and typed into a field it writes nothing.
void readsInEveryUnit(const QString& address, const Human::FXTypeLookup& fxType, const MixerProfile& profile)
{
    const Human::Spec spec = Human::spec(address, fxType, profile);
    const Human::Unit* unit = Human::unitOf(spec.kind);
    if (!unit || address.endsWith(QLatin1String("/pan")) || Human::bitMask(address, profile))
        return;
    const OSC::Arg mid = MixerGrid::snap(OSC::Arg::f(0.5f), address, profile);
    const QString shown = Human::describe(address, mid, fxType, profile);
    const std::optional<double> n = Human::parseNumber(shown, unit).number;
    ASSERT_TRUE(n) << address.toStdString() << " shown as " << shown.toStdString();
    // Typed entry follows the address tables: an FX parameter's own units are the AI's.
    const bool typedToo = !spec.param;
    const std::optional<double> typedShown = Human::typed(address, shown, profile).position;

    QStringList texts;
    for (const char* symbol : everyUnit) {
        const Human::Unit* other = Human::unitNamed(QString::fromUtf8(symbol));
        ASSERT_TRUE(other) << symbol;
        if (other->quantity != unit->quantity)
            texts << QStringLiteral("1 ") + QString::fromUtf8(symbol);
    }
    if (unit->quantity != Human::Quantity::frequency)
        texts << QStringLiteral("5k");
    for (const QString& text : texts) {
        const std::string where = address.toStdString() + " given \"" + text.toStdString() + "\"";
        const Human::Encoded e = Human::encode(address, Human::Value(text), fxType, profile);
        if (!e.error) {
            ADD_FAILURE() << where << " is not refused";
            return;
        }
        const QString named = unit->quantity == Human::Quantity::plain
            ? QStringLiteral("단위 없는 숫자가 아님")
            : QStringLiteral("이 값의 단위는 ") + QString::fromUtf8(unit->symbol) + QStringLiteral(" (");
        if (!e.error->startsWith(QLatin1Char('\'') + text + QLatin1Char('\'')) || !e.error->contains(named)) {
            ADD_FAILURE() << where << " is refused as " << e.error->toStdString();
            return;
        }
        if (typedToo && Human::typed(address, text, profile).position) {
            ADD_FAILURE() << where << " is typed";
            return;
        }
    }
    for (const char* symbol : everyUnit) {
        const Human::Unit* other = Human::unitNamed(QString::fromUtf8(symbol));
        if (other == unit || other->quantity != unit->quantity)
            continue;
        const QString text = QString::number(*n * unit->scale / other->scale, 'g', 15) + QLatin1Char(' ')
            + QString::fromUtf8(symbol);
        const std::string where = address.toStdString() + " shown as \"" + shown.toStdString() + "\", given \""
            + text.toStdString() + "\"";
        const Human::Encoded e = Human::encode(address, Human::Value(text), fxType, profile);
        if (!e.arg || Human::describe(address, e.arg, fxType, profile) != shown) {
            ADD_FAILURE() << where << " reads as "
                          << (e.arg ? Human::describe(address, e.arg, fxType, profile) : *e.error).toStdString();
            return;
        }
        const std::optional<double> typed = typedToo ? Human::typed(address, text, profile).position : typedShown;
        if (typed.has_value() != typedShown.has_value() || (typed && std::fabs(*typed - *typedShown) > 1e-9)) {
            ADD_FAILURE() << where << " is typed otherwise";
            return;
        }
    }
}

// One address a shape: "/ch/01/eq/1/f" stands for every channel's bands,
// unless another of them has a kind of its own.
std::vector<QString> oneOfEachShape(const QStringList& addresses, const MixerProfile& profile)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QSet<QString> seen;
    std::vector<QString> out;
    for (const QString& address : addresses) {
        const ParamKind kind = Human::spec(address, {}, profile).kind;
        QString shape = QString(address).replace(digits, QStringLiteral("#"));
        shape += QLatin1Char(' ') + QString::number(int(kind.which()));
        if (const auto* lin = kind.asLin())
            shape += QStringLiteral(" %1 %2 %3").arg(lin->lo).arg(lin->hi).arg(lin->unit);
        if (const auto* log = kind.asLog())
            shape += QStringLiteral(" %1 %2 %3").arg(log->lo).arg(log->hi).arg(log->unit);
        if (const auto* choice = kind.asChoice())
            shape += QLatin1Char(' ') + choice->items.join(QLatin1Char('|'));
        if (!seen.contains(shape)) {
            seen.insert(shape);
            out.push_back(address);
        }
    }
    return out;
}

struct Family {
    const char* name;
    const MixerProfile& profile;
    friend void PrintTo(const Family& f, std::ostream* out) { *out << f.name; }
};

class HumanReadBack : public ::testing::TestWithParam<Family> {};

TEST_P(HumanReadBack, EveryAddressesDescriptionEncodesToTheSameValue)
{
    const MixerProfile& profile = GetParam().profile;
    QStringList addresses = profile.isX32() ? X32::syncAddresses(profile) : XR18::syncAddresses(profile);
    ASSERT_FALSE(addresses.isEmpty());
    // Masks the mirrored state leaves to the tools that read them.
    if (profile.isX32()) {
        addresses << QStringLiteral("/-show/showfile/scene/001/safes") << QStringLiteral("/-libs/ch/001/flags")
                  << QStringLiteral("/config/talk/A/destmap");
    }
    for (const QString& address : oneOfEachShape(addresses, profile)) {
        // An icon is a number of the console's picture list, read strictly.
        if (ChannelIconPolicy::handles(address, profile) || !profile.supportsAutomixAddress(address))
            continue;
        readsBack(address, {}, profile);
        readsInEveryUnit(address, {}, profile);
    }
}

TEST_P(HumanReadBack, EveryFXParameterOfEveryTypeEncodesToTheSameValue)
{
    const MixerProfile& profile = GetParam().profile;
    const size_t types = FXTable::all().size();
    std::vector<bool> covered(types, false);
    // Slot 5 of an X32 holds the insert-only types the first four lack.
    for (const int slot : { 1, 5 }) {
        if (slot > profile.fxSlots)
            continue;
        const qsizetype names = profile.fxTypeNames(slot).size();
        for (int64_t value = 0; value < names; ++value) {
            const auto index = profile.fxTableIndex(slot, value);
            if (!index || size_t(*index) >= types || covered[size_t(*index)])
                continue;
            covered[size_t(*index)] = true;
            const Human::FXTypeLookup fxType = [value](int64_t) { return std::optional<int64_t>(value); };
            const FXType& type = FXTable::all()[size_t(*index)];
            SCOPED_TRACE("type " + type.id.toStdString());
            for (int p = 1; p <= int(type.params.size()); ++p) {
                readsBack(FXTable::par(slot, p), fxType, profile);
                readsInEveryUnit(FXTable::par(slot, p), fxType, profile);
            }
        }
    }
    if (profile.isX32()) {
        // Every type of the catalogue is reachable on some slot of an X32.
        EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, HumanReadBack,
                         ::testing::Values(Family { "XR18", MixerProfile::xr18() }, Family { "X32", MixerProfile::x32() }),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace readback
