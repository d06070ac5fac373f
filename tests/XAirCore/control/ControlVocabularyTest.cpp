/*
 * Checks the two ways text is turned into a strip, from a typed name and from a mixer address, and
 * the texts that list a model's strips. Name lookup takes a profile, because the same word can be
 * valid on one model and refused on another. Address lookup takes none and judges the path alone.
 * Keys link the directions: what the key function writes must be readable again by the name lookup
 * on the same profile. An empty optional stands for text that names no strip.
 */
#include "control/ControlInfo.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct NameCase {
    const char* name;
    const MixerProfile* profile;
    std::optional<Strip> expected;
};

} // namespace

// Case, spaces, underscores and leading zeros do not matter, so "Ch 01" and "CH_1" both give
// channel 1. A minus sign or a dot is not dropped in the same way: "ch-1" and "ch 1.0" must be
// refused, or they would silently reach channel 1 or 10.
TEST(ControlVocabulary, NamesResolveLenientlyAndOnlyToStripsTheModelHas)
{
    const MixerProfile& xr18 = MixerProfile::xr18();
    const MixerProfile& x32 = MixerProfile::x32();
    const MixerProfile& xr12 = MixerProfile::xr12();
    // With a number, "aux" means an aux input, and without one it means the aux return. Each form
    // is refused on the model that has no such strip, so "aux" fails on the X32 and "aux1" on the
    // XR18.
    const NameCase cases[] = {
        { "Ch 01", &xr18, Strip::ch(1) },
        { "CH_1", &xr18, Strip::ch(1) },
        { "ch16", &xr18, Strip::ch(16) },
        { "ch17", &xr18, std::nullopt },
        { "ch0", &xr18, std::nullopt },
        { "ch-1", &xr18, std::nullopt },
        { "FX Send 2", &xr18, Strip::fxsend(2) },
        { "fxsend1", &x32, std::nullopt }, // no FX send strips on an X32
        { "fx1", &xr18, Strip::fxrtn(1) },
        { "fx2a", &xr18, std::nullopt },
        { "fxsend", &xr18, std::nullopt },
        { "Aux 3", &x32, Strip::auxin(3) },
        { "AuxIn3", &x32, Strip::auxin(3) },
        { "aux1", &xr18, std::nullopt }, // no aux inputs on an X Air
        { "aux", &xr18, Strip::aux() },
        { "usb", &xr18, Strip::aux() },
        { "aux", &x32, std::nullopt },
        { "Main LR", &xr18, Strip::lr() },
        { "LR", &x32, Strip::lr() },
        { "main", &xr12, Strip::lr() },
        { "M/C", &x32, Strip::mono() },
        { "Main_M", &x32, Strip::mono() },
        { "mono", &xr18, std::nullopt },
        { "Matrix 6", &x32, Strip::mtx(6) },
        { "mtx06", &x32, Strip::mtx(6) },
        { "mtx7", &x32, std::nullopt },
        { "bus 16", &x32, Strip::bus(16) },
        { "dca8", &x32, Strip::dca(8) },
        { "dca5", &xr18, std::nullopt },
        { "", &xr18, std::nullopt },
        { "drums", &xr18, std::nullopt },
        { "ch 1.0", &xr18, std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlInfo::strip(QString::fromUtf8(c.name), *c.profile), c.expected)
            << c.name << " on " << c.profile->model.toStdString();
    }
}

// Walks the strips of each profile, so a strip kind whose key the name lookup cannot read fails
// here without needing a row of its own.
TEST(ControlVocabulary, EveryStripKeyParsesBackOnItsModel)
{
    for (const MixerProfile& profile : MixerProfile::all()) {
        for (const Strip& strip : profile.allStrips()) {
            EXPECT_EQ(ControlInfo::strip(ControlInfo::key(strip), profile), strip)
                << ControlInfo::key(strip).toStdString() << " on " << profile.model.toStdString();
        }
    }
}

// Numbers may be padded or not, and both "/main/st" and "/lr" lead to the main strip. A segment
// has to match as a whole and the path has to start with exactly one slash. "/fx/1/type" gives
// nothing, although the name "fx1" is an FX return, whose address starts with "/rtn".
TEST(ControlVocabulary, AddressesMapToTheirStrip)
{
    const std::pair<const char*, std::optional<Strip>> cases[] = {
        { "/ch/01/mix/fader", Strip::ch(1) },
        { "/rtn/2/mix/on", Strip::fxrtn(2) },
        { "/rtn/aux/mix/fader", Strip::aux() },
        { "/main/st/mix/fader", Strip::lr() },
        { "/main/m/mix/fader", Strip::mono() },
        { "/lr/mix/fader", Strip::lr() },
        { "/lr", Strip::lr() },
        { "/bus/10/mix/on", Strip::bus(10) },
        { "/mtx/03/mix/fader", Strip::mtx(3) },
        { "/auxin/08/config/name", Strip::auxin(8) },
        { "/fxsend/4/mix/fader", Strip::fxsend(4) },
        { "/dca/2/on", Strip::dca(2) },
        { "/fx/1/type", std::nullopt },
        { "/main", std::nullopt },
        { "/main/x/mix", std::nullopt },
        { "ch/01", std::nullopt },
        { "//ch/01", std::nullopt },
        { "/ch/1a/mix", std::nullopt },
        { "/ch/-1/mix", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(ControlInfo::stripOfAddress(QString::fromLatin1(address)), expected) << address;
}

TEST(ControlVocabulary, NameListsAndLayoutFollowTheFamily)
{
    // Kinds the model lacks are left out of the list entirely, so the XR18 text has no mtx or mono
    // entry.
    EXPECT_EQ(ControlInfo::stripNames(MixerProfile::xr18()),
              QStringLiteral("ch1~16 · aux · fx1~4 · bus1~6 · fxsend1~4 · lr · dca1~4"));
    EXPECT_EQ(ControlInfo::stripNames(MixerProfile::x32()),
              QStringLiteral("ch1~32 · auxin1~8 · fx1~8 · bus1~16 · mtx1~6 · lr · mono · dca1~8"));

    const QString x32 = ControlInfo::structure(MixerProfile::x32());
    EXPECT_TRUE(x32.startsWith(QStringLiteral("X32(X32 묶음): 채널 32(ch1~32) · Aux In 8(auxin1~8)")));
    EXPECT_TRUE(x32.contains(QStringLiteral("(mtx1~6")));

    for (const MixerProfile& p : MixerProfile::xairModels()) {
        const QString text = ControlInfo::structure(p);
        // Comparing two booleans checks both directions: the USB recorder return is mentioned on
        // models without aux inputs and absent on models with them.
        EXPECT_EQ(text.contains(QStringLiteral("USB 녹음기 리턴")), !p.auxIn) << p.model.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("(또는 GEQ 31밴드 모드)")));
    }
}
