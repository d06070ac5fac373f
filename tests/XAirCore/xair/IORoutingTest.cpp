// The X Air output routing addresses and the tool list outside the sync.
#include "console/MixerProfile.h"
#include "console/ToolAddresses.h"
#include "x32/X32Tools.h"
#include "xair/IORouting.h"
#include "xair/SoloConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(IORouting, GroupsAndAddressesPerModel)
{
    struct Case {
        const MixerProfile* profile;
        QStringList ids;
        int routing;  // routing addresses before the return sources
        int returns;  // "/ch/NN/config/rtnsrc" addresses
    };
    const Case cases[] = {
        { &MixerProfile::xr18(), { "usb", "p16", "aux", "main" }, 82, 16 },
        { &MixerProfile::xr16(), { "aux", "main" }, 10, 0 },
        { &MixerProfile::xr12(), { "aux", "main" }, 6, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile->model.toStdString());
        QStringList ids;
        for (const IORouting::Group& g : IORouting::groups(*c.profile))
            ids << g.id;
        EXPECT_EQ(ids, c.ids);
        const QStringList all = IORouting::addresses(*c.profile);
        ASSERT_EQ(all.size(), c.routing + c.returns);
        for (qsizetype k = 0; k < all.size(); ++k) {
            const bool routing = k < c.routing;
            EXPECT_EQ(all[k].startsWith(QLatin1String("/routing/")), routing) << all[k].toStdString();
        }
    }
    const QStringList xr18 = IORouting::addresses(MixerProfile::xr18());
    EXPECT_EQ(xr18.mid(0, 3), (QStringList { "/routing/usb/01/src", "/routing/usb/01/pos", "/routing/usb/02/src" }));
    EXPECT_TRUE(xr18.contains("/routing/aux/03/src"));
    EXPECT_EQ(xr18[81], QStringLiteral("/routing/main/02/src"));
    EXPECT_EQ(xr18.back(), QStringLiteral("/ch/16/config/rtnsrc"));
}

TEST(ToolAddresses, UnsyncedPerFamily)
{
    const QStringList xr18 = ToolAddresses::unsynced(MixerProfile::xr18());
    ASSERT_EQ(xr18.size(), 108);
    EXPECT_EQ(xr18.front(), QStringLiteral("/routing/usb/01/src"));
    EXPECT_EQ(xr18.back(), QStringLiteral("/config/solo/dim"));
    EXPECT_EQ(xr18.mid(98), SoloConfig::addresses());
    EXPECT_EQ(ToolAddresses::unsynced(MixerProfile::x32()), X32::toolAddresses());
}

} // namespace
