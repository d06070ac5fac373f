/*
 * Checks the rules that decide whether a strip name or strip icon may be written to the console.
 * Both rules take an OSC address, an argument and a mixer profile, and answer with a refusal text
 * or with nothing. Nothing means either that the value is fine or that the address is not the
 * rule's concern, so the tables mix real strip addresses with near misses that must pass whatever
 * they carry. The rules apply to the X32 family, and the same write on an X Air profile is not
 * refused.
 */
#include "console/ChannelIconPolicy.h"
#include "console/ChannelNamePolicy.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using OSC::Arg;

TEST(ChannelNamePolicy, ChecksX32StripNamesAndSaysWhy)
{
    const MixerProfile& x32 = MixerProfile::x32();
    const QString guidance = ChannelNamePolicy::x32Guidance();
    // The cause the user can act on: the characters the console does not
    // take, or the length allowed and the length given.
    const auto tooLong = [](int n) { return QStringLiteral("X32·M32 본체 이름은 최대 12자: 지금 %1자").arg(n); };
    // The text lists the characters that were refused, separated by spaces, not the whole name.
    const auto foreign = [](const char* shown) {
        return QStringLiteral("X32·M32 본체 이름에는 영문·숫자·기호만 들어갑니다: '%1' 은(는) 보낼 수 없음")
            .arg(QString::fromUtf8(shown));
    };
    struct Case {
        const char* name;
        QString address;
        Arg arg;
        std::optional<QString> refusal;
    };
    // For "Łódź" the refusal names Ł, ó and ź but not the plain d. A repeated character is named
    // once, and the Korean name, which is also over 12 bytes, is refused for its characters, not
    // its length. A letter with a combining accent is reported as one unit although the e alone
    // would pass. Strips appear in both app and wire spelling, such as /lr and /main/st, and must
    // be judged alike.
    const Case cases[] = {
        { "12 ASCII characters", "/ch/01/config/name", Arg::s("ABCDEFGHIJKL"), std::nullopt },
        { "13 characters", "/ch/01/config/name", Arg::s("ABCDEFGHIJKLM"), tooLong(13) },
        { "empty name", "/ch/01/config/name", Arg::s(""), std::nullopt },
        { "space and symbols", "/ch/01/config/name", Arg::s("Vox 1 ~!"), std::nullopt },
        { "accented letter", "/ch/01/config/name", Arg::s(QString::fromUtf8("Caf\xc3\xa9")), foreign("\xc3\xa9") },
        { "Polish city", "/ch/01/config/name", Arg::s(QString::fromUtf8("Łódź")), foreign("Ł ó ź") },
        { "decomposed accent", "/ch/01/config/name", Arg::s(QString::fromUtf8("Jose\xcc\x81")), foreign("e\xcc\x81") },
        { "long and Korean", "/ch/01/config/name", Arg::s(QString::fromUtf8("보컬 보컬 보컬 보컬")), foreign("보 컬") },
        { "tab", "/ch/01/config/name", Arg::s("Vox\t1"), foreign("\t") },
        { "DEL", "/ch/01/config/name", Arg::s(QString(QChar(0x7f))), foreign("\x7f") },
        { "integer argument", "/ch/01/config/name", Arg::i(5), guidance },
        { "float argument", "/bus/1/config/name", Arg::f(1.0f), guidance },
        { "main LR app form", "/lr/config/name", Arg::s(QString::fromUtf8("é")), foreign("é") },
        { "main LR wire form", "/main/st/config/name", Arg::s(QString::fromUtf8("é")), foreign("é") },
        { "bus wire form", "/bus/01/config/name", Arg::s("ABCDEFGHIJKLM"), tooLong(13) },
        { "FX return wire form", "/fxrtn/08/config/name", Arg::i(1), guidance },
        { "mono", "/main/m/config/name", Arg::i(1), guidance },
        { "DCA 8", "/dca/8/config/name", Arg::i(1), guidance },
        { "matrix 6", "/mtx/06/config/name", Arg::i(1), guidance },
        { "channel beyond count", "/ch/33/config/name", Arg::s(QString::fromUtf8("보컬")), std::nullopt },
        { "DCA beyond count", "/dca/9/config/name", Arg::i(1), std::nullopt },
        { "X Air aux strip", "/rtn/aux/config/name", Arg::i(1), std::nullopt },
        { "not a name", "/ch/01/config/color", Arg::s("ABCDEFGHIJKLMNOP"), std::nullopt },
        { "snapshot name", "/-snap/01/name", Arg::s("ABCDEFGHIJKLMNOP"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole optional, so a refusal with the wrong reason fails just like a
        // missing one.
        EXPECT_EQ(ChannelNamePolicy::error(c.address, c.arg, x32), c.refusal);
    }
    // Ties the constant to the 12 that the expected texts above spell out by hand.
    EXPECT_EQ(ChannelNamePolicy::x32MaximumBytes, 12);
}

TEST(ChannelNamePolicy, EveryX32ModelAndNoXAirModel)
{
    for (const MixerProfile& p : MixerProfile::all()) {
        SCOPED_TRACE(p.model.toStdString());
        // A number is never a valid name and 0 is no valid icon, so both writes must be refused
        // wherever the rule applies. Whether there is an error then depends on the profile alone.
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
        // Depends on the address and profile alone, while the refusal also looks at the argument.
        // Icon 10 on bus 16 is handled and still accepted.
        bool handles;
        bool refused;
    };
    // Icons run from 1 to 74, so 0 and 75 are the first values refused at either end. The argument
    // must be an integer: 5.0 and "5" are not converted. The out-of-range 80 on addresses outside
    // the rule shows that they are left alone and not merely given a good value.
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
        // All refusals share one fixed message, whether the cause is the range or the type of the
        // argument.
        if (e) {
            EXPECT_EQ(*e, ChannelIconPolicy::message());
        }
    }
    // Icon 0 is refused on the X32 family, so its passing here shows that the profile makes the
    // difference.
    EXPECT_FALSE(ChannelIconPolicy::handles("/ch/01/config/icon", MixerProfile::xr18()));
    EXPECT_FALSE(ChannelIconPolicy::error("/ch/01/config/icon", Arg::i(0), MixerProfile::xr18()).has_value());
}

} // namespace
