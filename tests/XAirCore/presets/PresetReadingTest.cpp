// A preset's values read as applying it on a console of the preset's
// family reads them: the preview draws exactly what the apply writes.
#include "presets/PresetReading.h"

#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace preset_reading {

DorPresetValue number(double v) { return DorPresetValue::number(v); }
DorPresetValue text(const char* v) { return DorPresetValue::text(u8(v)); }

TEST(PresetReading, ReadsWithThePresetsOwnFamily)
{
    // The X Air keeps EQ gains on a 0.25 dB grid; the X32 takes them as
    // given.
    const DorPresetValues values { { "/eq/1/type", text("PEQ") }, { "/eq/1/f", text("1,5k") }, { "/eq/1/g", number(3.1) },
                                   { "/preamp/hpon", number(1) }, { "/preamp/hpf", text("100,5 Hz") } };
    const struct {
        MixerFamily family;
        const char* name;
        float gain; // the position the apply writes for 3.1 dB
    } cases[] = {
        { MixerFamily::xair, "X Air", 0.6f },
        { MixerFamily::x32, "X32", float((3.1 + 15) / 30) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DorPresetPlanner::Reading> gain = PresetReading::read(values, u8("/eq/1/g"), c.family);
        ASSERT_TRUE(gain);
        EXPECT_EQ(gain->arg, OSC::Arg::f(c.gain));
        EXPECT_EQ(gain->number, 3.1);

        // The same as the plan on that family writes.
        DorPreset preset;
        preset.id = u8("p");
        preset.name = u8("p");
        preset.sections = QStringList { u8("eq"), u8("input") };
        preset.values = values;
        const DorPresetPlanner::Plan plan =
            DorPresetPlanner::plan(preset, { u8("eq"), u8("input") }, u8("/ch/01"), std::nullopt,
                                   PresetReading::profileFor(c.family), false,
                                   [](const QString&) { return std::optional(OSC::Arg::f(0)); });
        bool planned = false;
        for (const DorPresetPlanner::Item& item : plan.items) {
            if (item.suffix == u8("/eq/1/g")) {
                EXPECT_EQ(item.value, gain->arg);
                planned = true;
            }
        }
        EXPECT_TRUE(planned);

        // A decimal comma reads as it does typed and from an AI tool.
        const std::vector<EQCore::Band> bands = PresetReading::bands(values, c.family);
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_DOUBLE_EQ(bands[0].f, 1500);
        EXPECT_DOUBLE_EQ(bands[0].g, 3.1);
        EXPECT_EQ(PresetReading::lowCut(values, c.family), 100.5);
    }
    EXPECT_EQ(&PresetReading::profileFor(MixerFamily::x32), &MixerProfile::x32());
    EXPECT_EQ(&PresetReading::profileFor(MixerFamily::xair), &MixerProfile::xr18());
}

} // namespace preset_reading
