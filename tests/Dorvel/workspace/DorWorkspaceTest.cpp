// The workspace record: the layout key, the rules a stored workspace keeps
// and its JSON form.
#include "WorkspaceSupport.h"

#include "console/MixerProfile.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The key is a family name followed by the counts of channels, aux inputs, FX returns, buses,
// matrices and DCAs, so "x32-32-8-8-16-6-8" means 32 channels, 16 buses and 8 DCAs. Two models
// with equal counts get the same key, which lets a workspace stored on an XR18 pass the layout
// check on an XR16.
TEST(WorkspaceShape, ConsolesOfOneLayoutShareIt)
{
    struct Case { const char* model; const char* shape; };
    const Case cases[] = {
        { "XR18", "xair-16-0-4-6-0-4" },
        { "XR16", "xair-16-0-4-6-0-4" }, // fewer preamps play no part
        { "XR12", "xair-12-0-4-6-0-4" },
        { "X32", "x32-32-8-8-16-6-8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(DorWorkspace::shapeOf(MixerProfile::detect(QString::fromUtf8(c.model))), QLatin1String(c.shape));
    }
}

// Each case changes a workspace that is valid as made, so the verdict of isValid() depends on the
// change named in the row. Most limits are tested on both sides, such as 128 and 129 codes.
TEST(WorkspaceRules, EveryLimitIsKept)
{
    using Change = std::function<void(DorWorkspace&)>;
    struct Case { const char* what; Change change; bool valid; };
    // Each of these letters is one QChar but three bytes in UTF-8. A limit counted in bytes would
    // see 120 here and refuse a name that has to pass.
    const QString forty = QString(40, QChar(u'가'));
    // Three emoji tied together by two joiners. In a QString this takes 3 * 2 + 2 = 8 units, so
    // the name built from it below has size() 47 and still has to count as 40.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    // The codes are all the same on purpose: repeats are no reason for isValid() to refuse a list,
    // its length is. Repeats in a user bank are dropped later, when the workspace is applied.
    const QStringList codes129(129, QStringLiteral("ch:1"));
    const QStringList codes128(128, QStringLiteral("ch:1"));
    // Taking one layer from a freshly made layout is enough to break it. The workspace holding it
    // must then fail too, so the check reaches into the optional layout.
    XTouchLayout broken(QStringLiteral("broken"));
    broken.layers.removeLast();
    ChannelAliases aliases;
    aliases.model = QStringLiteral("X32");
    aliases.names.insert(QStringLiteral("ch:1"), QStringLiteral("Kick"));
    // Copied before the extra name goes in, so the valid case keeps its single alias. The X32 has
    // 32 channels, which puts ch:33 just past the end.
    ChannelAliases badAliases = aliases;
    badAliases.names.insert(QStringLiteral("ch:33"), QStringLiteral("Nothing"));
    // The window limits are 1180 to 10000 wide and 720 to 10000 high, ends included, and fractions
    // count: 719.9 is too low and 10000.5 too wide. NaN has its own row because every ordered
    // comparison with it is false, so a test of the form "below the minimum or above the maximum"
    // would let it through.
    const Case cases[] = {
        { "as made", [](DorWorkspace&) {}, true },
        { "empty name", [](DorWorkspace& w) { w.name.clear(); }, false },
        { "40 characters", [&](DorWorkspace& w) { w.name = forty; }, true },
        { "41 characters", [&](DorWorkspace& w) { w.name = forty + QLatin1Char('x'); }, false },
        // 39 letters and one family emoji of five code points: 40 characters.
        { "counted as seen", [&](DorWorkspace& w) { w.name = QString(39, QLatin1Char('a')) + family; }, true },
        { "every page", [](DorWorkspace& w) { w.page = QStringLiteral("Meter"); }, true },
        { "page in other case", [](DorWorkspace& w) { w.page = QStringLiteral("mixer"); }, false },
        { "presentation", [](DorWorkspace& w) { w.presentation = QStringLiteral("Detail"); }, false },
        { "layer dca", [](DorWorkspace& w) { w.layer = QStringLiteral("dca"); }, true },
        { "layer other", [](DorWorkspace& w) { w.layer = QStringLiteral("bus"); }, false },
        { "cap metal", [](DorWorkspace& w) { w.cap = QStringLiteral("metal"); }, true },
        { "cap other", [](DorWorkspace& w) { w.cap = QStringLiteral("wood"); }, false },
        { "one user bank", [](DorWorkspace& w) { w.userBanks = { {} }; }, false },
        { "three user banks", [](DorWorkspace& w) { w.userBanks = { {}, {}, {} }; }, false },
        { "128 in a bank", [&](DorWorkspace& w) { w.userBanks[1] = codes128; }, true },
        { "129 in a bank", [&](DorWorkspace& w) { w.userBanks[1] = codes129; }, false },
        { "128 channels", [&](DorWorkspace& w) { w.channels = codes128; }, true },
        { "129 channels", [&](DorWorkspace& w) { w.channels = codes129; }, false },
        { "smallest window", [](DorWorkspace& w) { w.width = 1180; w.height = 720; }, true },
        { "largest window", [](DorWorkspace& w) { w.width = 10000; w.height = 10000; }, true },
        { "width 1179", [](DorWorkspace& w) { w.width = 1179; }, false },
        { "height 719.9", [](DorWorkspace& w) { w.height = 719.9; }, false },
        { "width 10000.5", [](DorWorkspace& w) { w.width = 10000.5; }, false },
        { "width NaN", [](DorWorkspace& w) { w.width = std::nan(""); }, false },
        { "height infinite", [](DorWorkspace& w) { w.height = INFINITY; }, false },
        { "X-Touch layout", [](DorWorkspace& w) { w.xtouch = XTouchLayout(QStringLiteral("A")); }, true },
        { "broken X-Touch layout", [&](DorWorkspace& w) { w.xtouch = broken; }, false },
        { "touchStart 128", [](DorWorkspace& w) { w.touchStart = 128; }, true },
        { "touchStart 129", [](DorWorkspace& w) { w.touchStart = 129; }, false },
        { "touchStart -1", [](DorWorkspace& w) { w.touchStart = -1; }, false },
        { "touchLayer 2", [](DorWorkspace& w) { w.touchLayer = 2; }, false },
        { "touchSend 64", [](DorWorkspace& w) { w.touchSend = 64; }, true },
        { "touchSend 65", [](DorWorkspace& w) { w.touchSend = 65; }, false },
        { "fxSlot 0", [](DorWorkspace& w) { w.fxSlot = 0; }, false },
        { "fxSlot 8", [](DorWorkspace& w) { w.fxSlot = 8; }, true },
        { "fxSlot 9", [](DorWorkspace& w) { w.fxSlot = 9; }, false },
        { "aliases", [&](DorWorkspace& w) { w.aliases = aliases; }, true },
        { "aliases for a strip the console lacks", [&](DorWorkspace& w) { w.aliases = badAliases; }, false },
        // Not checked here: applying tolerates any text in these.
        { "free texts", [](DorWorkspace& w) {
              // Passing here does not mean the text has no effect. Applying compares the shape
              // with the console and refuses a different one, while an unknown target or bank
              // falls back to a default.
              w.model = w.shape = w.selected = w.bank = w.target = w.touchMode = QStringLiteral("?");
          }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, otherwise the first invalid change would spoil the rows after
        // it.
        DorWorkspace w = validWorkspace();
        c.change(w);
        EXPECT_EQ(w.isValid(), c.valid);
    }
}

// The record is compared as a whole after two round trips, one through the JSON object and one
// through its text. Single keys are checked by name as well, since a writer and a reader that
// misspell a key alike would still agree with each other.
TEST(WorkspaceJson, WritesTheFieldNamesAndReadsThemBack)
{
    DorWorkspace w = validWorkspace();
    w.dca = 3;
    w.fxSlot = 2;
    w.userBanks = { { QStringLiteral("ch:1"), QStringLiteral("dca:2") }, {} };
    w.channels = { QStringLiteral("bus:1") };
    // A fraction shows that sizes are kept as doubles. One half is exact in binary, so the
    // equality below needs no tolerance.
    w.width = 1500.5;
    w.xtouch = XTouchLayout(QStringLiteral("Layout"));
    const QJsonObject o = w.toJson();
    EXPECT_EQ(o.value(QStringLiteral("id")).toString(), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(o.value(QStringLiteral("dca")).toInteger(), 3);
    EXPECT_EQ(o.value(QStringLiteral("userBanks")).toArray().at(0).toArray().at(1).toString(), QStringLiteral("dca:2"));
    EXPECT_FALSE(o.contains(QStringLiteral("aliases")));
    // A full record has 27 keys. Here dca and xtouch are set and aliases is not, which leaves 26;
    // a new field in the record changes this number.
    EXPECT_EQ(o.size(), 27 - 1);
    EXPECT_EQ(DorWorkspace::fromJson(o), w);
    // Going through text makes the parser build the numbers again, so whole numbers and the 1500.5
    // must survive being written out.
    EXPECT_EQ(DorWorkspace::fromJson(QJsonDocument::fromJson(compact(o)).object()), w);

    // Absent optional members are left out.
    const QJsonObject bare = validWorkspace().toJson();
    for (const char* key : { "dca", "xtouch", "aliases" })
        EXPECT_FALSE(bare.contains(QLatin1String(key))) << key;
}

// Reading is strict about JSON types and lenient about unknown keys. A required member that is
// missing or of the wrong type makes the whole record unreadable instead of getting a default.
TEST(WorkspaceJson, DecodesByJsonType)
{
    using Change = std::function<void(QJsonObject&)>;
    struct Case { const char* what; Change change; bool reads; };
    // The returned function outlives this call, so it captures the key pointer and the value by
    // copy. The keys are string literals, so the pointer stays good.
    const auto set = [](const char* key, QJsonValue v) {
        return [key, v](QJsonObject& o) { o.insert(QLatin1String(key), v); };
    };
    const auto drop = [](const char* key) { return [key](QJsonObject& o) { o.remove(QLatin1String(key)); }; };
    // Just dca, xtouch and aliases may be missing among the members dropped here, and a null dca
    // counts as missing. Whole numbers go by value and not by spelling: 2.0 reads as 2, 1.5 is
    // refused, and 1e19 is refused because a signed 64-bit integer ends near 9.22e18. An id in
    // braces is refused although QUuid itself can parse that form.
    const Case cases[] = {
        { "as written", [](QJsonObject&) {}, true },
        { "no touchMode", drop("touchMode"), false },
        { "no id", drop("id"), false },
        { "no width", drop("width"), false },
        { "no userBanks", drop("userBanks"), false },
        { "no mono", drop("mono"), false },
        { "no dca", drop("dca"), true },
        { "no xtouch", drop("xtouch"), true },
        { "no aliases", drop("aliases"), true },
        { "null dca", set("dca", QJsonValue::Null), true },
        { "unknown key", set("colour", QStringLiteral("red")), true },
        { "lower-case id", set("id", QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")), true },
        { "id in braces", set("id", QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")), false },
        { "id not a UUID", set("id", QStringLiteral("workspace-1")), false },
        { "whole number written with a point", set("fxSlot", 2.0), true },
        { "fraction for an Int", set("fxSlot", 1.5), false },
        { "Int past 64 bits", set("touchStart", 1e19), false },
        { "text for an Int", set("fxSlot", QStringLiteral("1")), false },
        { "Int for a Bool", set("mono", 1), false },
        { "text for a Bool", set("custom", QStringLiteral("true")), false },
        { "Bool for a text", set("page", true), false },
        { "number for a text", set("name", 5), false },
        { "text for a Double", set("width", QStringLiteral("1280")), false },
        { "fraction for a dca", set("dca", 2.5), false },
        { "number in a user bank", set("userBanks", QJsonArray { QJsonArray { 1 }, QJsonArray {} }), false },
        { "user bank not a list", set("userBanks", QJsonArray { QStringLiteral("ch:1"), QJsonArray {} }), false },
        { "number in the channels", set("channels", QJsonArray { QStringLiteral("ch:1"), 2 }), false },
        { "broken X-Touch layout", set("xtouch", QJsonObject { { QStringLiteral("id"), 1 } }), false },
        { "unreadable aliases", set("aliases", QJsonObject { { QStringLiteral("version"), 1 } }), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DorWorkspace w = validWorkspace();
        // dca is optional and absent by default. Setting it gives the rows that drop or replace it
        // something to act on.
        w.dca = 2;
        QJsonObject o = w.toJson();
        c.change(o);
        EXPECT_EQ(DorWorkspace::fromJson(o).has_value(), c.reads);
    }
    // A list at the top level is refused, even an empty one.
    EXPECT_FALSE(DorWorkspace::fromJson(QJsonArray {}).has_value());

    // Either case reads; upper case is written.
    QJsonObject lower = validWorkspace().toJson();
    lower.insert(QStringLiteral("id"), QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    const std::optional<DorWorkspace> read = DorWorkspace::fromJson(lower);
    ASSERT_TRUE(read);
    // QUuid compares by value, so the letter case of the text read plays no part here.
    EXPECT_EQ(read->id, validWorkspace().id);
    // QUuid::toString() gives lower case and, by default, braces. The stored form has neither, so
    // toJson() must keep converting the id.
    EXPECT_EQ(read->toJson().value(QStringLiteral("id")).toString(), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
}

} // namespace
