/*
 * Drives a simulated mixer through client sockets and checks the rules that go beyond storing a
 * value: snapshots, scenes, preset libraries, headamp lookup, feedback tones, stereo links and
 * effect defaults. Each test creates its own servers, seeds them with load where it needs a known
 * start, sends commands from a client, and then compares replies or reads the server's state
 * directly. A send returns before the server has acted, so a direct read has to come after a
 * barrier or an awaited message. Silence is proved the same way: once the barrier has come back, a
 * missing reply is not merely late.
 */
#include "FakeXAirClient.h"

#include "fx/FXTable.h"

#include <gtest/gtest.h>

namespace {

OSC::Arg s(const char* t) { return OSC::Arg::s(QString::fromUtf8(t)); }
OSC::Arg i(int n) { return OSC::Arg::i(n); }
OSC::Arg f(float x) { return OSC::Arg::f(x); }

// Sends a command and waits until the server has handled it.
void command(FakeXAirClient& c, const QString& address, const OSC::Args& args)
{
    // The barrier is a round trip on the same socket, so its answer means the command before it
    // has been handled. A failed ASSERT leaves only this helper, not the calling test, which is
    // also why the return type is void.
    c.send(address, args);
    ASSERT_TRUE(c.barrier());
}

OSC::Args replyTo(FakeXAirClient& c, const QString& address, const OSC::Args& args)
{
    // Earlier replies from the same address would satisfy waitFor at once, so they are discarded
    // before the query goes out.
    c.clear();
    c.send(address, args);
    const auto m = c.waitFor(address);
    // A missing reply becomes a marker text. The caller's comparison then fails with a readable
    // value instead of dereferencing an empty optional.
    return m ? m->args : OSC::Args { s("<no reply>") };
}

} // namespace

// ---- snapshots ----------------------------------------------------------------

TEST(FakeXAirRules, SnapshotSaveLoadDeleteKeepNamesAndIndex)
{
    auto fake = makeFake("XR18");
    FakeXAirClient c(fake->port());
    // With no current name, saving has to make one up from the slot number: slot 3 becomes "SNAP
    // 3".
    fake->load({ { "/-snap/name", s("") } });

    command(c, "/-snap/save", { i(3) });
    EXPECT_EQ(fake->sceneName(3), QStringLiteral("SNAP 3"));
    EXPECT_EQ(fake->value("/-snap/index"), i(3));
    EXPECT_EQ(fake->value("/-snap/name"), s("SNAP 3"));
    EXPECT_EQ(replyTo(c, "/-snap/03/name", {}), OSC::Args({ s("SNAP 3") }));

    // A current name that is not empty is used for the saved slot instead of a generated one. The
    // slot number may also arrive as a float, here 7.0 for slot 7.
    fake->load({ { "/-snap/name", s("ENCORE") } });
    command(c, "/-snap/save", { f(7.0f) });
    EXPECT_EQ(fake->sceneName(7), QStringLiteral("ENCORE"));

    // Out of range or unreadable numbers change nothing.
    for (const OSC::Args& bad : { OSC::Args { i(65) }, OSC::Args { i(0) }, OSC::Args { s("4") } }) {
        command(c, "/-snap/save", bad);
        command(c, "/-snap/load", bad);
    }
    // A missing number is ignored as well, so the index still holds 7 from the last valid save.
    command(c, "/-snap/save", {});
    EXPECT_EQ(fake->value("/-snap/index"), i(7));
    EXPECT_FALSE(fake->sceneName(65));
    EXPECT_FALSE(fake->sceneName(0));

    // Loading makes the slot's number and name current, replacing 7 and "ENCORE".
    command(c, "/-snap/load", { i(3) });
    EXPECT_EQ(fake->value("/-snap/index"), i(3));
    EXPECT_EQ(fake->value("/-snap/name"), s("SNAP 3"));

    command(c, "/-snap/delete", { i(3) });
    EXPECT_FALSE(fake->sceneName(3));
    EXPECT_EQ(fake->value("/-snap/index"), i(3));
    EXPECT_EQ(fake->value("/-snap/name"), s("SNAP 3")) << "delete leaves the current name";
    // A query for an emptied slot is answered with an empty text rather than silence.
    EXPECT_EQ(replyTo(c, "/-snap/03/name", {}), OSC::Args({ s("") }));

    // Slot 20 was never saved. Loading it still succeeds and clears the current name.
    command(c, "/-snap/load", { i(20) });
    EXPECT_EQ(fake->value("/-snap/name"), s(""));
    EXPECT_EQ(replyTo(c, "/-snap/xx/name", {}), OSC::Args({ s("") }));
    // Snapshot commands appear in the write log even though they are handled specially.
    EXPECT_TRUE(fake->writes().contains("/-snap/save"));
}

// The second argument of makeFake selects demo mode. Slot 6 has no name even there, so the
// built-in list has gaps that a caller must expect.
TEST(FakeXAirRules, DemoKeepsBuiltInSceneNamesOnlyInDemoMode)
{
    auto plain = makeFake("XR18");
    EXPECT_FALSE(plain->sceneName(1));
    auto demo = makeFake("XR18", true);
    EXPECT_EQ(demo->sceneName(1), QStringLiteral("WELCOME"));
    EXPECT_EQ(demo->sceneName(8), QStringLiteral("SOUNDCHECK"));
    EXPECT_FALSE(demo->sceneName(6));
    FakeXAirClient c(demo->port());
    EXPECT_EQ(replyTo(c, "/-snap/02/name", {}), OSC::Args({ s("CEREMONY") }));
}

// ---- X32 scenes and libraries -------------------------------------------------

TEST(FakeXAirRules, X32SceneCommandsAnswerAndKeepNames)
{
    auto fake = makeFake("X32");
    FakeXAirClient c(fake->port());

    struct Case {
        const char* address;
        OSC::Args args;
        OSC::Args reply;
    };
    // The rows run in order against one server, so later rows build on earlier ones: scene 7 must
    // be saved before the delete row removes it. Each reply repeats the leading text argument, or
    // an empty text if there is none, followed by 1 for success or 0 for refusal. Refused here are
    // number 100, a missing number, a missing type and the type "show".
    const Case cases[] = {
        { "/save", { s("scene"), i(4), s("") }, { s("scene"), i(1) } },
        { "/save", { s("scene"), i(7), s("INTRO") }, { s("scene"), i(1) } },
        { "/save", { s("scene"), i(100), s("X") }, { s("scene"), i(0) } },
        { "/save", { s("scene") }, { s("scene"), i(0) } },
        { "/delete", { s("scene"), i(7) }, { s("scene"), i(1) } },
        { "/load", { s("scene"), i(3) }, { s("scene"), i(1) } },
        { "/load", {}, { s(""), i(0) } },
        { "/save", { i(5) }, { s(""), i(0) } },
        { "/save", { s("show"), i(1) }, { s("show"), i(0) } },
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.address);
        EXPECT_EQ(replyTo(c, cs.address, cs.args), cs.reply);
    }
    // The wire counts scenes from 0 while sceneName counts from 1, so scene 4 is read back as 5.
    // It was saved with an empty name and therefore got a generated one, which uses the wire
    // number.
    EXPECT_EQ(fake->sceneName(5), QStringLiteral("SCENE 4"));
    EXPECT_FALSE(fake->sceneName(8)) << "scene 7 was saved, then deleted";
    EXPECT_FALSE(fake->sceneName(101));
    // The successful load of scene 3 set this position, which keeps the wire's numbering. The
    // refused load after it left the position alone.
    EXPECT_EQ(fake->value("/-show/prepos/current"), i(3));
    EXPECT_EQ(replyTo(c, "/-show/showfile/scene/004/name", {}), OSC::Args({ s("SCENE 4") }));
    EXPECT_EQ(replyTo(c, "/-show/showfile/scene/007/name", {}), OSC::Args({ s("") }));

    command(c, "/-action/goscene", { i(12) });
    EXPECT_EQ(fake->value("/-show/prepos/current"), i(12));
    // Neither a number past the end nor a number sent as text moves the position, so it stays at
    // 12.
    command(c, "/-action/goscene", { i(100) });
    command(c, "/-action/goscene", { s("5") });
    EXPECT_EQ(fake->value("/-show/prepos/current"), i(12));
}

TEST(FakeXAirRules, X32SceneSafesOfTheFirstSceneAreNeverAnswered)
{
    auto fake = makeFake("X32");
    FakeXAirClient c(fake->port());
    // Only scene 2 is given a value. Scene 1 therefore shows the default answer of 0, and scene 0
    // shows that the default does not apply to it.
    fake->load({ { "/-show/showfile/scene/002/safes", i(6) } });
    c.send("/-show/showfile/scene/000/safes");
    ASSERT_TRUE(c.barrier());
    EXPECT_TRUE(c.all("/-show/showfile/scene/000/safes").empty());
    EXPECT_EQ(replyTo(c, "/-show/showfile/scene/001/safes", {}), OSC::Args({ i(0) }));
    EXPECT_EQ(replyTo(c, "/-show/showfile/scene/002/safes", {}), OSC::Args({ i(6) }));
}

TEST(FakeXAirRules, X32LibraryCommands)
{
    auto fake = makeFake("X32");
    FakeXAirClient c(fake->port());

    // Library commands count entries from 0, but the stored addresses count from 1 with three
    // digits: entry 0 lands in 001 and entry 99 in 100.
    EXPECT_EQ(replyTo(c, "/save", { s("libfx"), i(0), s("Verb") }), OSC::Args({ s("libfx"), i(1) }));
    EXPECT_EQ(fake->value("/-libs/fx/001/name"), s("Verb"));
    EXPECT_EQ(fake->value("/-libs/fx/001/hasdata"), i(1));

    // Without a name argument the entry is named after its stored number, 100, not after the 99
    // that was sent.
    EXPECT_EQ(replyTo(c, "/save", { s("librout"), i(99) }), OSC::Args({ s("librout"), i(1) }));
    EXPECT_EQ(fake->value("/-libs/r/100/name"), s("Preset 100"));

    // Deleting blanks the name and clears the data flag, but both addresses keep a value, so later
    // queries still get an answer.
    EXPECT_EQ(replyTo(c, "/delete", { s("libfx"), i(0) }), OSC::Args({ s("libfx"), i(1) }));
    EXPECT_EQ(fake->value("/-libs/fx/001/name"), s(""));
    EXPECT_EQ(fake->value("/-libs/fx/001/hasdata"), i(0));

    // The entry was never saved, yet the load is accepted. lastLoad records the arguments as sent,
    // with the number still counted from 0.
    EXPECT_EQ(replyTo(c, "/load", { s("libchan"), i(5) }), OSC::Args({ s("libchan"), i(1) }));
    EXPECT_EQ(fake->lastLoad(), OSC::Args({ s("libchan"), i(5) }));

    // Entry 100 is one past the last valid number, so the save is refused and nothing appears
    // under 101. The refused load after it must also leave lastLoad as it was.
    EXPECT_EQ(replyTo(c, "/save", { s("libmon"), i(100) }), OSC::Args({ s("libmon"), i(0) }));
    EXPECT_EQ(replyTo(c, "/load", { s("libfx") }), OSC::Args({ s("libfx"), i(0) }));
    EXPECT_EQ(fake->lastLoad(), OSC::Args({ s("libchan"), i(5) }));
    EXPECT_FALSE(fake->value("/-libs/mon/101/name"));

    // Entries are read back with ordinary queries.
    EXPECT_EQ(replyTo(c, "/-libs/r/100/hasdata", {}), OSC::Args({ i(1) }));
}

// On this family the command addresses have no special meaning. "/save" is stored like any
// parameter, with its first argument as the value, and gets no reply.
TEST(FakeXAirRules, XAirHasNoX32Commands)
{
    auto fake = makeFake("XR18");
    FakeXAirClient c(fake->port());
    command(c, "/save", { s("scene"), i(4) });
    EXPECT_TRUE(c.all("/save").empty());
    EXPECT_EQ(fake->value("/save"), s("scene")) << "stored as a plain write";
    c.send("/-ha/00/index");
    ASSERT_TRUE(c.barrier());
    EXPECT_TRUE(c.all("/-ha/00/index").empty());
}

// ---- X32 headamp index --------------------------------------------------------

TEST(FakeXAirRules, X32HeadampIndexFollowsTheInputSource)
{
    auto x32 = makeFake("X32");
    auto producer = makeFake("X32P"); // 16 preamps
    for (FakeXAir* fake : { x32.get(), producer.get() }) {
        // Both consoles get the same routing, so a different answer can only come from the number
        // of preamps.
        fake->load({ { "/auxin/02/config/insrc", i(5) }, { "/ch/01/config/insrc", i(20) },
                     { "/ch/32/config/insrc", i(40) }, { "/ch/05/config/insrc", i(1) } });
    }
    struct Case {
        FakeXAir* fake;
        const char* address;
        int expected;
    };
    // The number in the address counts inputs from 0: 00 to 31 are the channels and 33 is the
    // second aux input. The answer is the source minus one, so source 20 gives 19, or -1 where no
    // such preamp exists. An unknown or unreadable input number also gives -1 rather than silence.
    const Case cases[] = {
        { x32.get(), "/-ha/33/index", 4 },       // aux input 2 on IN 5
        { x32.get(), "/-ha/00/index", 19 },      // channel 1 on IN 20
        { producer.get(), "/-ha/00/index", -1 }, // no 20th preamp
        { x32.get(), "/-ha/04/index", 0 },
        { x32.get(), "/-ha/31/index", -1 },      // source 40 is not a preamp
        { x32.get(), "/-ha/40/index", -1 },
        { x32.get(), "/-ha/xx/index", -1 },
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.address);
        FakeXAirClient c(cs.fake->port());
        EXPECT_EQ(replyTo(c, cs.address, {}), OSC::Args({ i(cs.expected) }));
    }
}

// ---- the simulated howl -------------------------------------------------------

TEST(FakeXAirRules, FakeFeedbackStartsATone)
{
    auto fake = makeFake("XR18");
    FakeXAirClient c(fake->port());
    command(c, "/fake/feedback", {});
    // A frequency must be numeric. A missing argument or a text starts no tone, while a float and
    // an integer both work below.
    command(c, "/fake/feedback", { s("1000") });
    EXPECT_TRUE(fake->feedbackTones().empty());
    command(c, "/fake/feedback", { f(1000.0f) });
    command(c, "/fake/feedback", { i(2500) });
    // Tones are keyed by frequency and start at a level of -45. The second command adds a tone and
    // leaves the first in place.
    const std::map<double, float> expected { { 1000.0, -45.0f }, { 2500.0, -45.0f } };
    EXPECT_EQ(fake->feedbackTones(), expected);
    EXPECT_TRUE(c.all("/fake/feedback").empty());
}

// ---- stereo links -------------------------------------------------------------

TEST(FakeXAirRules, X32LinkingAPairCopiesGovernedSettingsAndHardPans)
{
    auto fake = makeFake("X32");
    // Equaliser linking is on and fader linking is off, so one link write shows both a setting
    // that is copied and one that must stay. Channel 1 is the source of the copy.
    fake->load({ { "/config/linkcfg/eq", i(1) }, { "/config/linkcfg/fdrmute", i(0) },
                 { "/ch/01/eq/1/g", f(0.7f) }, { "/ch/01/eq/2/f", f(0.2f) }, { "/ch/01/mix/fader", f(0.3f) },
                 { "/ch/02/mix/fader", f(0.6f) } });
    FakeXAirClient writer(fake->port());
    FakeXAirClient other(fake->port());
    writer.send("/xremote");
    other.send("/xremote");
    // Both subscriptions must be registered before the link write, or its echoes would miss a
    // client.
    ASSERT_TRUE(writer.barrier());
    ASSERT_TRUE(other.barrier());

    writer.send("/config/chlink/1-2", { i(1) });
    ASSERT_TRUE(other.waitFor("/config/chlink/1-2"));
    // The copied values are sent out as messages of their own. A barrier on each client makes sure
    // they have arrived before they are counted.
    ASSERT_TRUE(writer.barrier());
    ASSERT_TRUE(other.barrier());

    EXPECT_EQ(fake->value("/ch/02/eq/1/g"), f(0.7f));
    EXPECT_EQ(fake->value("/ch/02/eq/2/f"), f(0.2f));
    EXPECT_EQ(fake->value("/ch/01/mix/pan"), f(0.0f));
    EXPECT_EQ(fake->value("/ch/02/mix/pan"), f(1.0f));
    EXPECT_EQ(fake->value("/ch/02/mix/fader"), f(0.6f)) << "fader link is off";

    // The writer hears the copies too, since it did not send those values itself. A count of one
    // also rules out a second echo of the same copy.
    for (FakeXAirClient* c : { &writer, &other }) {
        ASSERT_EQ(c->all("/ch/02/eq/1/g").size(), 1u);
        EXPECT_EQ(c->all("/ch/02/mix/pan").size(), 1u);
    }
    EXPECT_TRUE(writer.all("/config/chlink/1-2").empty()) << "the link write itself skips its writer";

    // Later parameter writes follow on the partner only where linked.
    writer.send("/ch/02/eq/3/g", { f(0.1f) });
    writer.send("/ch/02/mix/fader", { f(0.9f) });
    ASSERT_TRUE(writer.barrier());
    EXPECT_EQ(fake->value("/ch/01/eq/3/g"), f(0.1f));
    EXPECT_EQ(fake->value("/ch/01/mix/fader"), f(0.3f));

    // Unlinking mirrors nothing.
    writer.send("/config/chlink/1-2", { i(0) });
    writer.send("/ch/01/mix/pan", { f(0.4f) });
    ASSERT_TRUE(writer.barrier());
    EXPECT_EQ(fake->value("/ch/02/mix/pan"), f(1.0f));
}

TEST(FakeXAirRules, OnlyOddLedPairsWithinTheChannelCountLink)
{
    struct Case {
        const char* model;
        bool emulate;
        const char* link;
        int channelA;
        bool pans;
    };
    // A pair must start on an odd channel, join direct neighbours and fit the console: 2-3, 1-3
    // and 17-18 on a 16-channel model all fail. The XR18 also needs link emulation switched on.
    const Case cases[] = {
        { "X32", false, "/config/chlink/2-3", 2, false },
        { "XR18", true, "/config/chlink/15-16", 15, true },
        { "XR18", true, "/config/chlink/17-18", 17, false },
        { "XR18", false, "/config/chlink/1-2", 1, false },
        { "X32", false, "/config/chlink/31-32", 31, true },
        { "X32", false, "/config/chlink/1-3", 1, false },
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.link);
        auto fake = makeFake(cs.model, false, false, nullptr, cs.emulate);
        const QString pan = QStringLiteral("/ch/%1/mix/pan").arg(cs.channelA, 2, 10, QLatin1Char('0'));
        // The pan starts in the middle, so a link that takes hold shows as 0.0 and a refused one
        // leaves 0.5.
        fake->load({ { pan, f(0.5f) } });
        FakeXAirClient c(fake->port());
        command(c, cs.link, { i(1) });
        EXPECT_EQ(fake->value(pan), cs.pans ? f(0.0f) : f(0.5f));
    }
}

// The fader setting governs the on switch as well as the fader. Pan stays separate for each
// channel even in a linked pair, so channel 3 keeps its 0.2.
TEST(FakeXAirRules, FaderLinkMirrorsFadersButNeverPans)
{
    auto fake = makeFake("X32");
    fake->load({ { "/config/chlink/3-4", i(1) }, { "/config/linkcfg/fdrmute", i(1) },
                 { "/ch/03/mix/pan", f(0.2f) } });
    FakeXAirClient c(fake->port());
    command(c, "/ch/04/mix/fader", { f(0.66f) });
    command(c, "/ch/04/mix/on", { i(0) });
    command(c, "/ch/04/mix/pan", { f(0.8f) });
    EXPECT_EQ(fake->value("/ch/03/mix/fader"), f(0.66f));
    EXPECT_EQ(fake->value("/ch/03/mix/on"), i(0));
    EXPECT_EQ(fake->value("/ch/03/mix/pan"), f(0.2f));
}

TEST(FakeXAirRules, XAirMirrorsOnlyWhenEmulatingStereoLinks)
{
    for (const bool emulate : { false, true }) {
        SCOPED_TRACE(emulate);
        auto fake = makeFake("XR18", false, false, nullptr, emulate);
        fake->load({ { "/config/chlink/5-6", i(1) }, { "/config/linkcfg/eq", i(1) } });
        FakeXAirClient c(fake->port());
        command(c, "/ch/05/eq/1/g", { f(0.25f) });
        // Comparing the outcome with the flag covers both runs: the value must arrive with
        // emulation on and must not arrive with it off.
        EXPECT_EQ(fake->value("/ch/06/eq/1/g") == f(0.25f), emulate);
    }
}

// ---- FX parameter defaults ----------------------------------------------------

TEST(FakeXAirRules, UnknownFXParametersAnswerFromTheCatalogue)
{
    const auto& catalogue = FXTable::all();
    ASSERT_FALSE(catalogue.empty());
    // A type with at least one list parameter makes both answers visible.
    int type = -1;
    int listParam = -1;
    // The break below leaves only the inner loop, so the outer condition also tests type to stop
    // at the first match.
    for (size_t t = 0; t < catalogue.size() && type < 0; ++t) {
        for (size_t p = 0; p < catalogue[t].params.size(); ++p) {
            if (catalogue[t].params[p].isList()) {
                type = int(t);
                // Parameter addresses count from 1 while the catalogue index counts from 0.
                listParam = int(p) + 1;
                break;
            }
        }
    }
    // Without a match, type would still be -1 and the index into the catalogue further down would
    // be out of range.
    ASSERT_GE(type, 0);

    auto fake = makeFake("XR18");
    FakeXAirClient c(fake->port());
    command(c, "/fx/2/type", { i(type) });
    const QString listAddress = FXTable::par(2, listParam);
    // A list parameter defaults to the integer 0, any other kind to the float 0.5.
    EXPECT_EQ(replyTo(c, listAddress, {}), OSC::Args({ i(0) }));
    EXPECT_EQ(fake->value(listAddress), i(0)) << "the answer is stored";

    const auto& params = catalogue[size_t(type)].params;
    for (size_t p = 0; p < params.size(); ++p) {
        if (!params[p].isList()) {
            EXPECT_EQ(replyTo(c, FXTable::par(2, int64_t(p) + 1), {}), OSC::Args({ f(0.5f) }));
            break;
        }
    }

    // Parameter 0, one beyond the type's count and foreign shapes get no answer.
    const QString beyond = FXTable::par(2, int64_t(params.size()) + 1);
    for (const QString& silent : { FXTable::par(2, 0), beyond, QStringLiteral("/fx/2/par/01/x"),
                                   QStringLiteral("/fx/x/par/01") })
        c.send(silent);
    ASSERT_TRUE(c.barrier());
    EXPECT_TRUE(c.all(FXTable::par(2, 0)).empty());
    EXPECT_TRUE(c.all(beyond).empty());
    // An unanswered query is still counted, but it must not leave a default in the store.
    EXPECT_EQ(fake->queries(beyond), 1);
    EXPECT_FALSE(fake->value(beyond));
}
