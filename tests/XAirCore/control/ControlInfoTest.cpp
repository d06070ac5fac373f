/*
 * Pins the text key of ten strips: a prefix followed by the strip's number without zero padding,
 * or a bare word for the strips that are built without a number.
 */
#include "control/ControlInfo.h"

#include <gtest/gtest.h>

#include <utility>

TEST(ControlInfo, StripKeys)
{
    const std::pair<Strip, const char*> cases[] = {
        { Strip::ch(1), "ch1" },       { Strip::fxrtn(3), "fx3" }, { Strip::bus(12), "bus12" },
        { Strip::fxsend(2), "fxsend2" }, { Strip::dca(8), "dca8" }, { Strip::auxin(5), "auxin5" },
        { Strip::mtx(6), "mtx6" },     { Strip::aux(), "aux" },    { Strip::lr(), "lr" },
        { Strip::mono(), "mono" },
    };
    for (const auto& [strip, key] : cases)
        EXPECT_EQ(ControlInfo::key(strip), QLatin1String(key));
}
