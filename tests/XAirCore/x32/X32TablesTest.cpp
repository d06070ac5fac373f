/*
 * Checks the fixed tables and address builders for X32 scenes, libraries, routing, talkback, solo,
 * preferences and oscillator. Choice lists are tested by length and by the entry at a given
 * position, since the position is what identifies a choice. The address lists are then tested as
 * wholes: routingAddresses and talkAddresses each have their own order, and toolAddresses joins
 * them with the solo, preference and oscillator lists. A new address in one of those parts
 * therefore also changes the total and the offsets expected at the end.
 */
#include "x32/X32Address.h"
#include "x32/X32AddressLists.h"
#include "x32/X32Routing.h"
#include "x32/X32Scenes.h"
#include "x32/X32Tools.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(X32Scenes, SafesAndCurrentScene)
{
    // Scenes count from 1 for the caller and from 000 in the address, so scene 100 becomes 099.
    EXPECT_EQ(X32::sceneSafes(1), "/-show/showfile/scene/000/safes");
    EXPECT_EQ(X32::sceneSafes(100), "/-show/showfile/scene/099/safes");
    EXPECT_EQ(X32::sceneLoad(), "/-action/goscene");
    EXPECT_EQ(X32::sceneCurrent(), "/-show/prepos/current");
    ASSERT_EQ(X32::safeBits().size(), 8u);
    // Each pair holds a number and its label. The numbers start at 1, not 0, so eight entries end
    // at 8.
    EXPECT_EQ(X32::safeBits().front(), std::make_pair(1, QString("Talkback")));
    EXPECT_EQ(X32::safeBits().back(), std::make_pair(8, QString("Routing I/O")));

    // Only the value 1 means that the current item is a scene; a value not yet received counts as
    // no.
    EXPECT_TRUE(X32::currentIsScene(1));
    EXPECT_FALSE(X32::currentIsScene(0));
    EXPECT_FALSE(X32::currentIsScene(2));
    EXPECT_FALSE(X32::currentIsScene(std::nullopt));
}

TEST(X32Scenes, Libraries)
{
    struct Case {
        const char* raw;
        X32::Lib::Case lib;
        const char* title;
        const char* command;
        qsizetype addresses;
    };
    // A library has 100 slots. Channel presets have name, hasdata and flags, so 100 * 3 = 300
    // addresses; the others lack flags and give 100 * 2 = 200. The command cannot be built from
    // the raw value, as "r" with "librout" shows.
    const Case cases[] = {
        { "ch", X32::Lib::ch, "Channel", "libchan", 300 },
        { "fx", X32::Lib::fx, "Effects", "libfx", 200 },
        { "r", X32::Lib::r, "Routing", "librout", 200 },
        { "mon", X32::Lib::mon, "AES50", "libmon", 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto lib = X32::Lib::init(QString::fromUtf8(c.raw));
        // Stops before *lib is read, because reading an empty optional is undefined.
        ASSERT_TRUE(lib.has_value());
        EXPECT_EQ(*lib, X32::Lib(c.lib));
        EXPECT_EQ(lib->rawValue(), c.raw);
        EXPECT_EQ(lib->title(), c.title);
        EXPECT_EQ(lib->command(), c.command);
        const QStringList a = lib->addresses();
        EXPECT_EQ(a.size(), c.addresses);
        EXPECT_EQ(QSet<QString>(a.begin(), a.end()).size(), a.size());
        // Compares two yes/no answers: the filter must find nothing for the other libraries and
        // something for the channel library.
        EXPECT_EQ(a.filter("/flags").isEmpty(), c.lib != X32::Lib::ch);
    }
    // Raw values are matched with their case, so "CH" is no library, and neither is empty text.
    EXPECT_FALSE(X32::Lib::init(u"CH").has_value());
    EXPECT_FALSE(X32::Lib::init(u"").has_value());
    EXPECT_EQ(X32::Lib::allCases().size(), 4);

    const QStringList ch = X32::Lib(X32::Lib::ch).addresses();
    EXPECT_EQ(ch.mid(0, 3), (QStringList { "/-libs/ch/001/name", "/-libs/ch/001/hasdata", "/-libs/ch/001/flags" }));
    EXPECT_EQ(ch.last(), "/-libs/ch/100/flags");
    // Slot numbers are padded to three digits, so 7 becomes "007".
    EXPECT_EQ(X32::Lib(X32::Lib::fx).path(7, u"name"), "/-libs/fx/007/name");
    EXPECT_EQ(X32::Lib(X32::Lib::r).addresses().last(), "/-libs/r/100/hasdata");
    EXPECT_EQ(X32::libChanFlags().size(), 6);
    EXPECT_EQ(X32::libChanScope().first(), "HA Config");
}

TEST(X32Routing, RowsAndChoiceLists)
{
    const auto& rows = X32::routingRows();
    // The rows run Inputs 0 to 4, Play 5 to 9, AES50A 10 to 15, AES50B 16 to 21, CARD 22 to 25 and
    // OUT 26 to 29. The landmarks below sit at or near the ends of these groups, and each
    // whole-row check also ties an address to the choice list that gives its values meaning.
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[0], X32::RoutingRow("Inputs", "/config/routing/IN/1-8", X32::routingIn(), "Ch 1-8"));
    EXPECT_EQ(rows[4], X32::RoutingRow("Inputs", "/config/routing/IN/AUX", X32::routingAux(), "Aux In"));
    EXPECT_EQ(rows[9], X32::RoutingRow("Play", "/config/routing/PLAY/AUX", X32::routingAux(), "Aux In"));
    EXPECT_EQ(rows[10], X32::RoutingRow("AES50A", "/config/routing/AES50A/1-8", X32::routingOut(), "1-8"));
    EXPECT_EQ(rows[21].address(), "/config/routing/AES50B/41-48");
    EXPECT_EQ(rows[22], X32::RoutingRow("CARD", "/config/routing/CARD/1-8", X32::routingOut(), "1-8"));
    // OUT rows cover four outputs instead of eight, and the two halves of a block of eight use
    // different lists: 9-12 takes routingXLR1, 13-16 takes routingXLR5.
    EXPECT_EQ(rows[28], X32::RoutingRow("OUT", "/config/routing/OUT/9-12", X32::routingXLR1(), "Out 9-12"));
    EXPECT_EQ(rows[29], X32::RoutingRow("OUT", "/config/routing/OUT/13-16", X32::routingXLR5(), "Out 13-16"));

    EXPECT_EQ(X32::routingIn().size(), 24);
    EXPECT_EQ(X32::routingIn().last(), "UIN25-32");
    EXPECT_EQ(X32::routingAux().size(), 16);
    EXPECT_EQ(X32::routingOut().size(), 36);
    EXPECT_EQ(X32::routingOut()[20], "OUT1-8");
    // User outputs fill 26 to 31, six blocks of eight for the 48 user outputs; the four user input
    // blocks follow at 32 to 35.
    EXPECT_EQ(X32::routingOut()[26], "UOUT1-8");
    EXPECT_EQ(X32::routingOut()[32], "UIN1-8");
    EXPECT_EQ(X32::routingXLR1().size(), 36);
    EXPECT_EQ(X32::routingXLR5().size(), 36);
    EXPECT_EQ(X32::routingXLR5()[23], "P1613-16");

    // Each landmark is the previous one plus the length of its run: 16 buses from 4, six matrices
    // from 20, 32 channels from 26, eight aux from 58 and eight effect returns from 66.
    EXPECT_EQ(X32::outputSources().size(), 77);
    EXPECT_EQ(X32::outputSources()[4], "MixBus 01");
    EXPECT_EQ(X32::outputSources()[20], "Matrix 1");
    EXPECT_EQ(X32::outputSources()[26], "Ch 01");
    EXPECT_EQ(X32::outputSources()[58], "Aux 1");
    EXPECT_EQ(X32::outputSources()[66], "FX 1L");
    EXPECT_EQ(X32::outputSources()[76], "Talkback");
    EXPECT_EQ(X32::outputPositions().size(), 9);

    EXPECT_EQ(X32::userInSources().size(), 169);
    EXPECT_EQ(X32::userInSources()[33], "AES50-A 1");
    EXPECT_EQ(X32::userInSources()[161], "Aux In 1");
    EXPECT_EQ(X32::userInSources()[168], "TB External");
    EXPECT_EQ(X32::userOutSources().size(), 209);
    // The first physical output comes at 169, which is the length of userInSources. Sixteen
    // outputs then lead to 185, where the P16 entries begin.
    EXPECT_EQ(X32::userOutSources()[169], "Out 1");
    EXPECT_EQ(X32::userOutSources()[185], "P16 1");
    EXPECT_EQ(X32::userOutSources()[208], "Monitor R");

    EXPECT_EQ(X32::IQ::address(3, "model"), "/outputs/p16/03/iQ/model");
    EXPECT_EQ(X32::outputDelayTime(12), "/outputs/main/12/delay/time");
    EXPECT_EQ(X32::outputDelayOn(1), "/outputs/main/01/delay/on");
    // Models are looked up by the speaker's position, so the two lists must be equally long. The
    // cast avoids comparing signed with unsigned, and the first speaker entry has no models.
    ASSERT_EQ(X32::IQ::models().size(), size_t(X32::IQ::speakers().size()));
    EXPECT_TRUE(X32::IQ::models()[0].isEmpty());
    EXPECT_EQ(X32::IQ::models()[3].size(), 8);
    EXPECT_EQ(X32::IQ::models()[6].last(), "B-18DP");
    EXPECT_EQ(X32::userIn(5), "/config/userrout/in/05");
    EXPECT_EQ(X32::userOut(48), "/config/userrout/out/48");
}

TEST(X32Routing, AffectsHeadamps)
{
    struct Case {
        const char* address;
        bool affects;
    };
    // Changes to the input and play blocks, the user inputs and the routing switch alter which
    // headamp feeds a channel. Output side addresses do not. The "routswitch/x" row shows that the
    // switch is matched as a whole address, not as a prefix.
    const Case cases[] = {
        { "/config/routing/PLAY/9-16", true },
        { "/config/routing/IN/AUX", true },
        { "/config/userrout/in/05", true },
        { "/config/routing/routswitch", true },
        { "/config/routing/routswitch/x", false },
        { "/config/routing/OUT/1-4", false },
        { "/config/userrout/out/01", false },
        { "/config/routing/AES50A/1-8", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(X32::affectsHeadamps(QString::fromUtf8(c.address)), c.affects);
    }
}

TEST(X32AddressLists, RoutingAndTalk)
{
    const QStringList routing = X32::routingAddresses();
    ASSERT_EQ(routing.size(), 291);
    EXPECT_EQ(routing.first(), "/config/routing/IN/1-8");
    // The 30 routing rows take 0 to 29, the switch takes 30, and the outputs start at 31 with src
    // before pos.
    EXPECT_EQ(routing[30], "/config/routing/routswitch");
    EXPECT_EQ(routing[31], "/outputs/main/01/src");
    EXPECT_EQ(routing[32], "/outputs/main/01/pos");
    EXPECT_EQ(routing.last(), "/config/userrout/out/48");
    EXPECT_TRUE(routing.contains("/outputs/rec/02/pos"));
    EXPECT_TRUE(routing.contains("/outputs/main/16/delay/time"));
    EXPECT_FALSE(routing.contains("/outputs/aux/01/delay/on"));
    EXPECT_TRUE(routing.contains("/outputs/p16/16/iQ/model"));
    EXPECT_FALSE(routing.contains("/outputs/main/01/iQ/group"));
    EXPECT_EQ(QSet<QString>(routing.begin(), routing.end()).size(), routing.size());
    // A second call must return the same list, so building it may not depend on or change anything
    // kept between calls.
    EXPECT_EQ(X32::routingAddresses(), routing);

    const QStringList talk = X32::talkAddresses();
    EXPECT_EQ(talk, (QStringList { "/config/talk/enable", "/config/talk/source", "/config/talk/A/level",
                                   "/config/talk/A/dim", "/config/talk/A/latch", "/config/talk/A/destmap",
                                   "/config/talk/B/level", "/config/talk/B/dim", "/config/talk/B/latch",
                                   "/config/talk/B/destmap", "/-stat/talk/A", "/-stat/talk/B" }));

    // Nothing in these lists is rewritten on the way to the console.
    for (const QString& a : routing + talk + X32::toolAddresses())
        EXPECT_EQ(X32::wire(a), a) << a.toStdString();
}

TEST(X32Tools, AddressesAndChoices)
{
    const QStringList solo = X32::Solo::all();
    ASSERT_EQ(solo.size(), 17);
    // Compares positions, so the dim attenuation has to be listed before the dim switch.
    EXPECT_LT(solo.indexOf("/config/solo/dimatt"), solo.indexOf("/config/solo/dim"));
    EXPECT_EQ(solo.last(), "/config/solo/dimpfl");

    const QStringList& prefs = X32::Prefs::all();
    ASSERT_EQ(prefs.size(), 22);
    EXPECT_EQ(prefs.mid(20), (QStringList { "/config/mono/mode", "/config/mono/link" }));
    EXPECT_EQ(prefs[16], "/config/linkcfg/hadly");
    EXPECT_EQ(prefs[11], "/-prefs/safe_masterlevels");

    // Six matrices close the list at 20 to 25, straight after "M/C" at 19, which gives 26.
    EXPECT_EQ(X32::Osc::dests().size(), 26);
    EXPECT_EQ(X32::Osc::dests()[19], "M/C");
    EXPECT_EQ(X32::Osc::dests()[25], "Matrix 6");
    EXPECT_EQ(X32::Osc::all().size(), 7);
    EXPECT_EQ(X32::Osc::all().last(), "/-stat/osc/on");
    // Sixteen buses take 0 to 15, LR is 16 and one more destination follows.
    EXPECT_EQ(X32::talkDest().size(), 18);
    EXPECT_EQ(X32::talkDest()[0], "Bus 1");
    EXPECT_EQ(X32::talkDest()[16], "LR");
    EXPECT_EQ(X32::talk("B", "destmap"), "/config/talk/B/destmap");
    EXPECT_EQ(X32::talkStat("A"), "/-stat/talk/A");
    EXPECT_EQ(X32::Prefs::showControls()[1], "SCENES");

    // Only channels have this delay, so the result is optional. Comparing it with a QString fails
    // for an empty result instead of reading it.
    EXPECT_EQ(X32::delayOn(Strip::ch(5)), QString("/ch/05/delay/on"));
    EXPECT_EQ(X32::delayTime(Strip::ch(12)), QString("/ch/12/delay/time"));
    for (const Strip& s : { Strip::bus(1), Strip::auxin(1), Strip::lr(), Strip::dca(1) }) {
        EXPECT_FALSE(X32::delayOn(s).has_value());
        EXPECT_FALSE(X32::delayTime(s).has_value());
    }
    EXPECT_EQ(X32::port, 10023);

    const QStringList tools = X32::toolAddresses();
    // The terms are routing, solo, talk, preferences and oscillator, 349 in total. Solo therefore
    // begins at 291, right after routing.
    EXPECT_EQ(tools.size(), 291 + 17 + 12 + 22 + 7);
    EXPECT_EQ(tools[291], "/config/solo/level");
    EXPECT_EQ(tools.last(), "/-stat/osc/on");
}

} // namespace
