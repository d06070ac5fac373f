#include "console/Human.h"
#include "presets/DorBuiltinPresets.h"
#include "presets/DorPresetPlanner.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

using namespace DorPresetPlanner;

namespace {

// The number in a value text ("120 Hz" → 120, "-2.5 dB" → -2.5, an EQ
// frequency "2k45 Hz" → 2450), else its first number ("L30" → 30).
std::optional<double> firstNumber(const QString& text)
{
    if (const std::optional<double> whole = Human::parseNumber(text, nullptr).number; whole && std::isfinite(*whole))
        return whole;
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(0).toDouble();
}

// What the planned write reads as, against what the preset's author wrote:
// a number within half the console's step (3.5 % on the coarsest grid, the
// X Air release: 100 log steps from 5 ms to 4 s; a quarter unit at least),
// a name or a switch as written.
bool readsAsWritten(const DorPresetValue& written, const QString& text)
{
    switch (written.kind()) {
    case DorPresetValue::Kind::number: {
        const std::optional<double> read = firstNumber(text);
        const double want = written.numberValue();
        return read && std::fabs(*read - want) <= std::max(0.26, 0.035 * std::fabs(want));
    }
    case DorPresetValue::Kind::text: {
        if (text.compare(written.textValue(), Qt::CaseInsensitive) == 0)
            return true;
        const std::optional<double> read = firstNumber(text);
        return read && read == firstNumber(written.textValue());
    }
    case DorPresetValue::Kind::boolean:
        return text.compare(written.boolValue() ? QStringLiteral("ON") : QStringLiteral("OFF"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

std::string shown(const DorPresetValue& v)
{
    switch (v.kind()) {
    case DorPresetValue::Kind::number: return QString::number(v.numberValue()).toStdString();
    case DorPresetValue::Kind::text: return '"' + v.textValue().toStdString() + '"';
    case DorPresetValue::Kind::boolean: return v.boolValue() ? "true" : "false";
    }
    return {};
}

} // namespace

// Every value of every built-in channel preset, planned onto a fresh channel
// of each console family, reads back as the value its author wrote (a ratio
// stored as a list index, say, would read as another ratio).
TEST(BuiltinPresetPlan, EveryValueReadsAsWritten)
{
    const std::optional<DorPresetPack>& pack = DorBuiltinPresets::channels();
    ASSERT_TRUE(pack.has_value());
    ASSERT_FALSE(pack->presets.empty());
    const QSet<QString> sections { QStringLiteral("input"), QStringLiteral("gate"), QStringLiteral("eq"),
                                   QStringLiteral("dyn"),   QStringLiteral("insert"), QStringLiteral("main"),
                                   QStringLiteral("sends"), QStringLiteral("groups") };
    const QString base = QStringLiteral("/ch/01");
    for (const MixerProfile& profile : { MixerProfile::xr18(), MixerProfile::x32() }) {
        for (const DorPreset& preset : pack->presets) {
            SCOPED_TRACE(preset.id.toStdString() + " on " + profile.model.toStdString());
            // The console holds something else at every key, so every value is planned.
            const ValueLookup elsewhere = [&](const QString& address) -> std::optional<OSC::Arg> {
                const auto v = preset.values.find(address.mid(base.size()));
                if (v == preset.values.end())
                    return std::nullopt;
                const std::optional<OSC::Arg> planned = humanUnits().encode(address, v->second, profile).arg;
                if (!planned)
                    return std::nullopt;
                if (planned->isFloat())
                    return OSC::Arg::f(planned->floatValue() < 0.5f ? 0.9f : 0.1f);
                return OSC::Arg::i(planned->asInt().value_or(0) == 0 ? 1 : 0);
            };
            const Plan p = plan(preset, sections, base, 1, profile, true, elsewhere);
            EXPECT_TRUE(p.skipped.empty());
            EXPECT_EQ(p.items.size(), preset.values.size());
            for (const Item& item : p.items) {
                const auto written = preset.values.find(item.suffix);
                ASSERT_NE(written, preset.values.end()) << item.suffix.toStdString();
                EXPECT_TRUE(readsAsWritten(written->second, item.newText))
                    << item.suffix.toStdString() << " written " << shown(written->second)
                    << " reads " << item.newText.toStdString();
            }
        }
    }
}
