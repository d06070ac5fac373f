#include "console/ChannelIconPolicy.h"
#include "console/ChannelNamePolicy.h"

#include <gtest/gtest.h>

namespace {

using OSC::Arg;

TEST(ChannelNamePolicy, ChecksX32StripNames)
{
    const MixerProfile& x32 = MixerProfile::x32();
    const QString guidance = ChannelNamePolicy::x32Guidance();
    struct Case {
        const char* name;
        QString address;
        Arg arg;
        bool refused;
    };
    const Case cases[] = {
        { "12 ASCII characters", "/ch/01/config/name", Arg::s("ABCDEFGHIJKL"), false },
        { "13 characters", "/ch/01/config/name", Arg::s("ABCDEFGHIJKLM"), true },
        { "empty name", "/ch/01/config/name", Arg::s(""), false },
        { "space and symbols", "/ch/01/config/name", Arg::s("Vox 1 ~!"), false },
        { "accented letter", "/ch/01/config/name", Arg::s(QString::fromUtf8("Caf\xc3\xa9")), true },
        { "Korean", "/ch/01/config/name", Arg::s(QString::fromUtf8("보컬")), true },
        { "tab", "/ch/01/config/name", Arg::s("Vox\t1"), true },
        { "DEL", "/ch/01/config/name", Arg::s(QString(QChar(0x7f))), true },
        { "integer argument", "/ch/01/config/name", Arg::i(5), true },
        { "float argument", "/bus/1/config/name", Arg::f(1.0f), true },
        { "main LR app form", "/lr/config/name", Arg::s(QString::fromUtf8("é")), true },
        { "main LR wire form", "/main/st/config/name", Arg::s(QString::fromUtf8("é")), true },
        { "bus wire form", "/bus/01/config/name", Arg::s("ABCDEFGHIJKLM"), true },
        { "FX return wire form", "/fxrtn/08/config/name", Arg::i(1), true },
        { "mono", "/main/m/config/name", Arg::i(1), true },
        { "DCA 8", "/dca/8/config/name", Arg::i(1), true },
        { "matrix 6", "/mtx/06/config/name", Arg::i(1), true },
        { "channel beyond count", "/ch/33/config/name", Arg::s(QString::fromUtf8("보컬")), false },
        { "DCA beyond count", "/dca/9/config/name", Arg::i(1), false },
        { "X Air aux strip", "/rtn/aux/config/name", Arg::i(1), false },
        { "not a name", "/ch/01/config/color", Arg::s("ABCDEFGHIJKLMNOP"), false },
        { "snapshot name", "/-snap/01/name", Arg::s("ABCDEFGHIJKLMNOP"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = ChannelNamePolicy::error(c.address, c.arg, x32);
        EXPECT_EQ(e.has_value(), c.refused);
        if (e) {
            EXPECT_EQ(*e, guidance);
        }
    }
    EXPECT_EQ(ChannelNamePolicy::x32MaximumBytes, 12);
}

TEST(ChannelNamePolicy, EveryX32ModelAndNoXAirModel)
{
    for (const MixerProfile& p : MixerProfile::all()) {
        SCOPED_TRACE(p.model.toStdString());
        const auto e = ChannelNamePolicy::error("/ch/01/config/name", Arg::i(3), p);
        EXPECT_EQ(e.has_value(), p.isX32());
        EXPECT_EQ(ChannelIconPolicy::error("/ch/01/config/icon", Arg::i(0), p).has_value(), p.isX32());
        EXPECT_EQ(ChannelIconPolicy::handles("/ch/01/config/icon", p), p.isX32());
    }
}

TEST(ChannelIconPolicy, ChecksX32StripIcons)
{
    const MixerProfile& x32 = MixerProfile::m32();
    struct Case {
        const char* name;
        QString address;
        Arg arg;
        bool handles;
        bool refused;
    };
    const Case cases[] = {
        { "icon 1", "/ch/01/config/icon", Arg::i(1), true, false },
        { "icon 74", "/ch/32/config/icon", Arg::i(74), true, false },
        { "icon 0", "/ch/01/config/icon", Arg::i(0), true, true },
        { "icon 75", "/ch/01/config/icon", Arg::i(75), true, true },
        { "icon -1", "/auxin/08/config/icon", Arg::i(-1), true, true },
        { "float 5.0", "/ch/01/config/icon", Arg::f(5.0f), true, true },
        { "string", "/ch/01/config/icon", Arg::s("5"), true, true },
        { "main LR wire form", "/main/st/config/icon", Arg::i(80), true, true },
        { "bus app form", "/bus/16/config/icon", Arg::i(80), true, true },
        { "bus wire form", "/bus/16/config/icon", Arg::i(10), true, false },
        { "DCA", "/dca/1/config/icon", Arg::i(80), true, true },
        { "bus beyond count", "/bus/17/config/icon", Arg::i(80), false, false },
        { "not an icon", "/ch/01/config/color", Arg::i(80), false, false },
        { "bare icon", "/icon", Arg::i(80), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChannelIconPolicy::handles(c.address, x32), c.handles);
        const auto e = ChannelIconPolicy::error(c.address, c.arg, x32);
        EXPECT_EQ(e.has_value(), c.refused);
        if (e) {
            EXPECT_EQ(*e, ChannelIconPolicy::message());
        }
    }
    EXPECT_FALSE(ChannelIconPolicy::handles("/ch/01/config/icon", MixerProfile::xr18()));
    EXPECT_FALSE(ChannelIconPolicy::error("/ch/01/config/icon", Arg::i(0), MixerProfile::xr18()).has_value());
}

} // namespace
