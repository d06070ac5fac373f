#include "shell/MixerWindowLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(MixerWindowLayout, PageHeightFollowsTheWindowWithinItsBounds)
{
    struct Case {
        double height;
        double pageH;
    };
    const Case cases[] = {
        { 744, 320 },                     // 241.84 raised to the floor
        { 980, 326.8 },                   // 980 × 0.36 − 26
        { (354 + 26) / 0.36, 354 },       // where the ceiling starts
        { 1400, 354 },
        { 0, 320 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MixerWindowLayout::pageHeight(c.height), c.pageH, 1e-9) << c.height;
}

TEST(MixerWindowLayout, TabLeadSitsHalfAStripIn)
{
    struct Case {
        double width;
        const MixerProfile* profile;
        double lead;
    };
    const Case cases[] = {
        // 22 strips: (1600 − 198 − 69) ÷ 22 = 60.59 wide.
        { 1600, &MixerProfile::xr18(), 6.295454545 },
        { 1920, &MixerProfile::xr18(), 13.568181818 },
        // 18 strips on an XR12.
        { 1600, &MixerProfile::xr12(), 13.361111111 },
        // Strips would be narrower than 48: the lead would be negative, so 0.
        { 1240, &MixerProfile::xr18(), 0 },
        // X32 consoles measure with the XR18's counts and add their bank column.
        { 1600, &MixerProfile::x32(), 86.295454545 },
        { 1600, &MixerProfile::x32rack(), 86.295454545 },
        { 1240, &MixerProfile::m32(), 80 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MixerWindowLayout::tabLead(c.width, *c.profile), c.lead, 1e-6)
            << c.width << " " << c.profile->model.toStdString();
}

TEST(MixerWindowLayout, TabLeadIsNeverNegative)
{
    for (double width : { 0.0, 100.0, 800.0, 1240.0, 1300.0 }) {
        for (const MixerProfile& profile : MixerProfile::all())
            EXPECT_GE(MixerWindowLayout::tabLead(width, profile), 0.0);
    }
}

} // namespace
