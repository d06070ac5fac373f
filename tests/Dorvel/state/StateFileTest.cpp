// Decoding and screening of state file values: every rule that keeps a value
// a console cannot take away from it, and the simulated console's own values
// passing untouched on every model.
#include "state/StateFile.h"

#include "console/ParamKind.h"
#include "console/ValueCheck.h"
#include "fx/FXTable.h"
#include "sim/FakeXAir.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

#include <optional>

namespace {

// Text that does not parse gives a document that is no array, so a typing mistake in a test table
// is reported here and is not mistaken for a record that was refused.
QJsonValue json(const char* text)
{
    // Wrapped in an array so that bare numbers and strings parse too.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    EXPECT_TRUE(doc.isArray()) << text;
    return doc.array().at(0);
}

// Finds a type index the model really offers in the slot, so that a test need not rely on a fixed
// number. The search ends at 199; a caller must be ready for an empty result.
std::optional<int> firstType(const MixerProfile& profile, int slot)
{
    for (int v = 0; v < 200; ++v) {
        if (profile.fxType(slot, v))
            return v;
    }
    return std::nullopt;
}

TEST(StateFileDecode, RecordsBecomeValuesOrNothing)
{
    struct Case {
        const char* record;
        std::optional<OSC::Arg> expected;
    };
    // Floats must stay below a million in size: 999999.5 passes, 1000000 does not. Integers are
    // treated more gently: a number outside 32 bits is clamped to the nearest end, -2.7 is cut
    // towards zero to -2, and true and false become 1 and 0. Booleans are no floats, and numbers
    // written as text are refused for both kinds.
    const Case cases[] = {
        { R"({"t": "f", "v": 0.5})", OSC::Arg::f(0.5f) },
        { R"({"t": "f", "v": 3})", OSC::Arg::f(3.0f) },
        { R"({"t": "f", "v": 999999.5})", OSC::Arg::f(999999.5f) },
        { R"({"t": "f", "v": -999999.5})", OSC::Arg::f(-999999.5f) },
        { R"({"t": "f", "v": 1000000})", std::nullopt },
        { R"({"t": "f", "v": -1000000})", std::nullopt },
        { R"({"t": "f", "v": 1e300})", std::nullopt },
        { R"({"t": "f", "v": "0.5"})", std::nullopt },
        { R"({"t": "f", "v": true})", std::nullopt },
        { R"({"t": "i", "v": 7})", OSC::Arg::i(7) },
        { R"({"t": "i", "v": 4294967296})", OSC::Arg::i(2147483647) },
        { R"({"t": "i", "v": -1e20})", OSC::Arg::i(-2147483647 - 1) },
        { R"({"t": "i", "v": -2.7})", OSC::Arg::i(-2) },
        { R"({"t": "i", "v": true})", OSC::Arg::i(1) },
        { R"({"t": "i", "v": false})", OSC::Arg::i(0) },
        { R"({"t": "i", "v": "3"})", std::nullopt },
        { R"({"t": "i"})", std::nullopt },
        { R"({"t": "s", "v": "보컬 1"})", OSC::Arg::s(QStringLiteral("보컬 1")) },
        { R"({"t": "s", "v": 5})", std::nullopt },
        { R"({"t": "x", "v": 1})", std::nullopt },
        { R"({"t": 1, "v": 1})", std::nullopt },
        { R"({"v": 1})", std::nullopt },
        { R"(0.5)", std::nullopt },
        { R"("f")", std::nullopt },
        { R"([{"t": "f", "v": 0.5}])", std::nullopt },
    };
    for (const Case& c : cases) {
        // Comparing the optionals checks kind and value together, so an integer 3 where a float 3
        // is expected would fail.
        const std::optional<OSC::Arg> got = StateFile::decode(json(c.record));
        EXPECT_EQ(got, c.expected) << c.record;
    }
}

TEST(StateFileAddresses, LinksFXParametersAndFXTypes)
{
    for (const char* a : { "/config/chlink/1-2", "/config/buslink/3-4", "/config/auxlink/1-2", "/config/fxlink/1-2",
                           "/config/mtxlink/5-6" })
        EXPECT_TRUE(StateFile::isLink(QString::fromLatin1(a))) << a;
    // The link name must be a complete path segment directly under "/config": a longer word, the
    // same words deeper in a path, or a segment that merely begins with "link" do not count.
    for (const char* a : { "/config/chlinkx", "/ch/01/config/chlink/1-2", "/config/linkcfg/hadly" })
        EXPECT_FALSE(StateFile::isLink(QString::fromLatin1(a))) << a;

    using Param = std::optional<std::pair<int, int>>;
    // The pair is slot and parameter. The slot is a single digit from 1 to 8, the parameter
    // exactly two digits from 01 to 64. Forms such as "+2", " 1" and "064" are listed because a
    // plain number conversion could accept them, and one parameter would then have several
    // addresses.
    const std::pair<const char*, Param> params[] = {
        { "/fx/1/par/01", std::make_pair(1, 1) }, { "/fx/8/par/64", std::make_pair(8, 64) },
        { "/fx/01/par/02", std::nullopt },          { "/fx/+1/par/01", std::nullopt },
        { "/fx/1/par/+2", std::nullopt },           { "/fx/1/par/1", std::nullopt },
        { "/fx/1/par/064", std::nullopt },          { "/fx/1/par/10", std::make_pair(1, 10) },
        { "/fx/9/par/01", std::nullopt },
        { "/fx/0/par/01", std::nullopt },          { "/fx/1/par/65", std::nullopt },
        { "/fx/1/par/0x1", std::nullopt },         { "/fx/1/par/ 1", std::nullopt },
        { "/fx/1/par/01/x", std::nullopt },        { "fx/1/par/01", std::nullopt },
        { "/fx/1/type", std::nullopt },
    };
    for (const auto& [address, expected] : params)
        EXPECT_EQ(StateFile::isFXParam(QString::fromLatin1(address)), expected) << address;

    // The slot of a type address is read less strictly than that of a parameter: "/fx/04/type"
    // gives 4, while "/fx/01/par/02" above gives nothing. The range still ends at 8, and nothing
    // may follow "type".
    const std::pair<const char*, std::optional<int>> types[] = {
        { "/fx/4/type", 4 },        { "/fx/04/type", 4 },           { "/fx/9/type", std::nullopt },
        { "/fx/4/types", std::nullopt }, { "/fx/4/type/x", std::nullopt }, { "/fx/4/par/01", std::nullopt },
    };
    for (const auto& [address, expected] : types)
        EXPECT_EQ(StateFile::fxTypeSlot(QString::fromLatin1(address)), expected) << address;
}

// One row of a screening table; "refused" is the answer expected from StateFile::unusable, so true
// means the value must be kept from the console.
struct Unusable {
    const char* address;
    OSC::Arg value;
    bool refused;
};

// Every row is tried even when an earlier one fails. The message names the model as well as the
// address, because several tests run the same table on two models.
void check(const MixerProfile& profile, std::initializer_list<Unusable> cases)
{
    for (const Unusable& c : cases) {
        EXPECT_EQ(StateFile::unusable(QString::fromUtf8(c.address), c.value, profile), c.refused)
            << profile.model.toStdString() << " " << c.address;
    }
}

TEST(StateFileUnusable, StripNamesAndIconsFollowTheX32Rules)
{
    // Three letters fit a name and thirteen do not, and neither does Hangul, although two
    // syllables are short. Icons run from 1 to 74 with both ends included. The float 5.0 is
    // refused although its value lies in that range, since an icon must be an integer.
    check(MixerProfile::x32(), {
                                   { "/ch/01/config/name", OSC::Arg::s(QStringLiteral("Vox")), false },
                                   { "/ch/01/config/name", OSC::Arg::s(QStringLiteral("ABCDEFGHIJKLM")), true },
                                   { "/ch/01/config/name", OSC::Arg::s(QStringLiteral("보컬")), true },
                                   { "/ch/01/config/icon", OSC::Arg::i(0), true },
                                   { "/ch/01/config/icon", OSC::Arg::i(75), true },
                                   { "/ch/01/config/icon", OSC::Arg::f(5.0f), true },
                                   { "/ch/01/config/icon", OSC::Arg::i(1), false },
                                   { "/ch/01/config/icon", OSC::Arg::i(74), false },
                               });
    // X Air names and icons are not governed by these rules.
    check(MixerProfile::xr18(), {
                                    { "/ch/01/config/name", OSC::Arg::s(QStringLiteral("보컬 마이크 긴 이름")), false },
                                    { "/ch/01/config/icon", OSC::Arg::i(80), false },
                                });
}

TEST(StateFileUnusable, TextsTheConsoleWouldNotKeepAsTheyStandAreRefused)
{
    // Exactly at the limit when each letter takes one byte. The last check of this test needs
    // that: this length passes, one letter more does not.
    const QString longest = QString(StateFile::maximumTextBytes, QLatin1Char('a'));
    for (const MixerProfile& profile : { MixerProfile::xr18(), MixerProfile::x32() }) {
        // The channel name has a tighter rule of its own on top of the general one, while
        // "/config/name" shows the general byte limit by itself.
        for (const char* address : { "/ch/01/config/name", "/config/name" }) {
            const QString a = QString::fromLatin1(address);
            SCOPED_TRACE(profile.model.toStdString() + " " + address);
            EXPECT_TRUE(StateFile::unusable(a, OSC::Arg::s(longest + QLatin1Char('a')), profile));
            EXPECT_TRUE(StateFile::unusable(a, OSC::Arg::s(QString(1000000, QLatin1Char('a'))), profile));
            // An OSC string ends at its first zero byte, so "Ki", zero, "ck" would arrive as "Ki".
            EXPECT_TRUE(StateFile::unusable(a, OSC::Arg::s(QStringLiteral("Ki") + QChar(0) + QStringLiteral("ck")), profile));
            // Half of a surrogate pair is no character and has no valid UTF-8 form, so it could
            // not be sent as it stands.
            EXPECT_TRUE(StateFile::unusable(a, OSC::Arg::s(QString(QChar(0xD800))), profile));
            EXPECT_FALSE(StateFile::unusable(a, OSC::Arg::s(QStringLiteral("Kick")), profile));
        }
    }
    // The limit counts UTF-8 bytes: 86 Hangul syllables take 258.
    EXPECT_TRUE(StateFile::unusable(QStringLiteral("/config/name"), OSC::Arg::s(QString(86, QChar(0xBCF4))),
                                    MixerProfile::xr18()));
    // One syllable fewer makes 85 × 3 = 255 bytes, which fits.
    EXPECT_FALSE(StateFile::unusable(QStringLiteral("/config/name"), OSC::Arg::s(QString(85, QChar(0xBCF4))),
                                     MixerProfile::xr18()));
    // An X Air channel keeps 12 characters of any kind, not bytes.
    EXPECT_FALSE(StateFile::unusable(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QString(12, QChar(0xBCF4))),
                                     MixerProfile::xr18()));
    // Thirteen syllables take just 39 bytes, far below the byte limit, so it is the count of
    // characters that refuses them.
    EXPECT_TRUE(StateFile::unusable(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QString(13, QChar(0xBCF4))),
                                    MixerProfile::xr18()));
    EXPECT_FALSE(StateFile::unusable(QStringLiteral("/config/name"), OSC::Arg::s(longest), MixerProfile::xr18()));
}

TEST(StateFileUnusable, InputAndKeySourcesMustExistOnTheModel)
{
    // A source may come as an integer or as a whole float. A text is refused even when it spells a
    // valid number, and an index below zero or beyond the model's list has no source behind it.
    check(MixerProfile::xr18(), {
                                    { "/ch/01/config/insrc", OSC::Arg::i(3), false },
                                    { "/ch/01/config/insrc", OSC::Arg::f(3.0f), false },
                                    { "/ch/01/config/insrc", OSC::Arg::s(QStringLiteral("3")), true },
                                    { "/ch/01/config/insrc", OSC::Arg::i(-1), true },
                                    { "/ch/01/config/insrc", OSC::Arg::i(9999), true },
                                    { "/ch/01/gate/keysrc", OSC::Arg::i(0), false },
                                    { "/ch/01/gate/keysrc", OSC::Arg::i(9999), true },
                                    { "/ch/01/dyn/keysrc", OSC::Arg::s(QStringLiteral("0")), true },
                                });
    // Channel 13 exists on an XR18 but not on an XR12.
    check(MixerProfile::xr18(), { { "/ch/01/config/insrc", OSC::Arg::i(12), false } });
    // Sources count from 0, so 12 is the thirteenth. The same record must get opposite answers on
    // the two models, which shows that the profile is consulted and not a common upper bound.
    check(MixerProfile::xr12(), { { "/ch/01/config/insrc", OSC::Arg::i(12), true } });
}

TEST(StateFileUnusable, FXTypesMustBeOfferedInTheSlot)
{
    const MixerProfile& profile = MixerProfile::xr18();
    // The index is looked up on the profile, so the accepted rows stay valid if the list of types
    // changes. It is read through the optional below, hence the assertion that stops the test when
    // nothing was found.
    const std::optional<int> type = firstType(profile, 1);
    ASSERT_TRUE(type);
    check(profile, {
                       { "/fx/1/type", OSC::Arg::i(*type), false },
                       { "/fx/1/type", OSC::Arg::f(float(*type)), false },
                       { "/fx/1/type", OSC::Arg::i(9999), true },
                       { "/fx/1/type", OSC::Arg::s(QStringLiteral("1")), true },
                       { "/fx/1/par/01", OSC::Arg::f(0.5f), false },
                   });
}

TEST(StateFileUnusable, NormalisedValuesOutsideZeroToOneAreRefused)
{
    for (const MixerProfile& profile : { MixerProfile::xr18(), MixerProfile::x32() }) {
        const QString fader = QStringLiteral("/ch/01/mix/fader");
        // This and the check on the frequency guard the table below: if an address changed its
        // kind, the rows would be refused or passed by some other rule and would no longer test
        // the range of a position.
        ASSERT_TRUE(profile.kind(fader).isFader());
        // An EQ frequency is a 0…1 position on a logarithmic scale.
        const QString frequency = QStringLiteral("/ch/01/eq/1/f");
        ASSERT_TRUE(profile.kind(frequency).asLog()) << profile.kind(frequency).debugText().toStdString();
        // Both ends belong to the range, and there is no tolerance beyond them: 1.0001 is refused.
        // 900000 matters because decoding lets floats below a million through, so this check has
        // to stop it. The effect parameter is held to the same range even though no type is given.
        check(profile, {
                           { "/ch/01/mix/fader", OSC::Arg::f(0.0f), false },
                           { "/ch/01/mix/fader", OSC::Arg::f(1.0f), false },
                           { "/ch/01/mix/fader", OSC::Arg::f(1.0001f), true },
                           { "/ch/01/mix/fader", OSC::Arg::f(-0.1f), true },
                           { "/ch/01/mix/fader", OSC::Arg::f(900000.0f), true },
                           { "/ch/01/eq/1/f", OSC::Arg::f(0.5f), false },
                           { "/ch/01/eq/1/f", OSC::Arg::f(2.0f), true },
                           { "/fx/1/par/01", OSC::Arg::f(1.5f), true },
                           { "/ch/01/mix/on", OSC::Arg::i(1), false },
                       });
    }
}

// Integers and texts are held to what their address means: a choice to its
// list, a switch to 0 or 1, a mask to its bits, a number to its range, a
// text address to texts and a number address to numbers.
TEST(StateFileUnusable, ValuesOutsideTheirAddressKindAreRefused)
{
    // The table runs on both families, so its rows are limited to rules they share; addresses of
    // one family are checked separately.
    for (const MixerProfile& profile : { MixerProfile::xr18(), MixerProfile::x32() }) {
        // The mask rows show bits, not size: 3 sets the two lowest bits and passes, while 1 << 20
        // sets one that has no group and -1 sets all of them. A choice refuses 2.5 because it is
        // no index, and a fader refuses the integer 7 because it takes a position.
        check(profile, {
                           { "/ch/01/eq/1/type", OSC::Arg::i(99), true },
                           { "/ch/01/eq/1/type", OSC::Arg::i(2), false },
                           { "/ch/01/dyn/ratio", OSC::Arg::i(-7), true },
                           { "/ch/01/dyn/ratio", OSC::Arg::i(3), false },
                           { "/ch/01/mix/on", OSC::Arg::i(5), true },
                           { "/ch/01/mix/on", OSC::Arg::i(-1), true },
                           { "/ch/01/mix/on", OSC::Arg::i(0), false },
                           { "/ch/01/gate/mode", OSC::Arg::i(1000), true },
                           { "/ch/01/config/color", OSC::Arg::i(2147483647), true },
                           { "/ch/01/config/color", OSC::Arg::i(3), false },
                           { "/ch/01/config/color", OSC::Arg::f(2.5f), true },
                           { "/ch/01/mix/fader", OSC::Arg::s(QStringLiteral("0.5")), true },
                           { "/ch/01/mix/fader", OSC::Arg::i(7), true },
                           { "/ch/01/config/name", OSC::Arg::i(3), true },
                           { "/ch/01/grp/dca", OSC::Arg::i(-1), true },
                           { "/ch/01/grp/dca", OSC::Arg::i(1 << 20), true },
                           { "/ch/01/grp/dca", OSC::Arg::i(3), false },
                           // What a broken console answered, copied on and pasted back.
                           { "/ch/01/eq/1/g", OSC::Arg::s(QStringLiteral("NaN")), true },
                           { "/ch/01/mix/on", OSC::Arg::f(1e30f), true },
                           { "/ch/01/eq/1/type", OSC::Arg::f(-5.0f), true },
                           { "/ch/01/dyn/thr", OSC::Arg::s(QStringLiteral("loud")), true },
                           { "/ch/01/mix/pan", OSC::Arg::b(QByteArray(8, 'x')), true },
                           // Effect parameters are floats 0…1 or indices in a list.
                           { "/fx/1/par/01", OSC::Arg::i(2147483647), true },
                           { "/fx/1/par/02", OSC::Arg::i(-7), true },
                           { "/fx/1/par/02", OSC::Arg::f(0.5f), false },
                           // The console's own setup takes texts and numbers, but never a
                           // float that is not a number.
                           { "/-prefs/lan/mode", OSC::Arg::i(2), false },
                           { "/-prefs/is/ssid", OSC::Arg::s(QStringLiteral("Stage")), false },
                           { "/-prefs/ponmute", OSC::Arg::f(std::numeric_limits<float>::infinity()), true },
                       });
    }
    // A whole number on an X32 address with a numeric range.
    check(MixerProfile::x32(), {
                                   { "/-ha/01/index", OSC::Arg::i(128), true },
                                   { "/-ha/01/index", OSC::Arg::i(-1), false },
                               });
}

// An effect parameter is held to the kind the same file's type of its slot
// gives it: slot 1 holds the stereo delay, whose parameters 1 and 2 are
// continuous and 3 to 5 choices; slot 2's type is not in the file.
TEST(StateFileAccept, EffectParametersFollowTheirSlotsTypeInTheFile)
{
    // Ten records, five of them bad. In slot 1, parameters 1 and 2 hold integers where a position
    // is needed, so even 0 is refused; parameter 4 holds an index beyond its list and parameter 5
    // a fraction where a choice is needed. In slot 2 no type is known, so an index or a position
    // may stand, but -7 can be neither.
    const QJsonObject values = QJsonDocument::fromJson(R"({
        "/fx/1/type": {"t": "i", "v": 10},
        "/fx/1/par/01": {"t": "i", "v": 2147483647},
        "/fx/1/par/02": {"t": "i", "v": 0},
        "/fx/1/par/03": {"t": "i", "v": 2},
        "/fx/1/par/04": {"t": "i", "v": 9},
        "/fx/1/par/05": {"t": "f", "v": 0.5},
        "/fx/1/par/06": {"t": "f", "v": 0.25},
        "/fx/2/par/01": {"t": "i", "v": -7},
        "/fx/2/par/02": {"t": "i", "v": 3},
        "/fx/2/par/03": {"t": "f", "v": 0.5}
    })").object();
    for (const MixerProfile& profile : { MixerProfile::xr18(), MixerProfile::x32() }) {
        SCOPED_TRACE(profile.model.toStdString());
        // The allowed set names just the type. The parameters are let in by the form of their
        // address, so each loss counted here comes from a value and not from a missing permission.
        const StateFile::Screened s = StateFile::accept(values, { QStringLiteral("/fx/1/type") }, profile);
        EXPECT_EQ(s.badValue, 5);
        // Compared as a set, because the order of the kept values does not matter. The count alone
        // would not show whether the right five were dropped.
        EXPECT_EQ(QSet<QString>(s.values.keyBegin(), s.values.keyEnd()),
                  (QSet<QString> { QStringLiteral("/fx/1/type"), QStringLiteral("/fx/1/par/03"),
                                   QStringLiteral("/fx/1/par/06"), QStringLiteral("/fx/2/par/02"),
                                   QStringLiteral("/fx/2/par/03") }));
    }
}

// Texts of a file show in the order their letters were typed.
TEST(StateFileDecode, DirectionControlsInTextsAreMadeVisible)
{
    // The right-to-left override would make the letters after it appear reversed. It is replaced
    // by the visible U+FFFD and not removed, so the text keeps its five characters and shows that
    // something stood there.
    const QString rlo(QChar(0x202E));
    const QJsonObject record { { QStringLiteral("t"), QStringLiteral("s") }, { QStringLiteral("v"), rlo + "EVIL" } };
    EXPECT_EQ(StateFile::decode(record), OSC::Arg::s(QString(QChar(0xFFFD)) + "EVIL"));
}

// Installs a routing lookup for as long as the object lives. The lookup is set through a static
// function and so is shared by all tests in the process; clearing it in the destructor also covers
// a test that leaves early. Two of these must not be nested, because the inner one clears the
// lookup and does not bring back the outer one.
class RoutingLookup {
public:
    explicit RoutingLookup(StateFile::RoutingUsable lookup) { StateFile::setRoutingUsable(std::move(lookup)); }
    ~RoutingLookup() { StateFile::setRoutingUsable({}); }
};

TEST(StateFileUnusable, RoutingSourcesMustBeUsableInTheirGroup)
{
    {
        // The list has a gap between 1 and 16, so it tests membership and not a range: 16 passes
        // and 5 does not. For another group the lookup gives no list, and that means no source is
        // usable, not that all are.
        const RoutingLookup lookup([](const MixerProfile&, const QString& group) -> std::optional<QList<int>> {
            if (group == QLatin1String("aux"))
                return QList<int> { 0, 1, 16, 17 };
            return std::nullopt;
        });
        // The usb row is refused although 0 stands in the aux list, because its own group has no
        // list. The position row passes with 5, which no list contains: the lookup governs
        // addresses that end in "src" and not their neighbours.
        check(MixerProfile::xr18(), {
                                        { "/routing/aux/01/src", OSC::Arg::i(16), false },
                                        { "/routing/aux/01/src", OSC::Arg::f(1.0f), false },
                                        { "/routing/aux/01/src", OSC::Arg::i(5), true },
                                        { "/routing/aux/01/src", OSC::Arg::s(QStringLiteral("0")), true },
                                        { "/routing/usb/01/src", OSC::Arg::i(0), true },
                                        { "/routing/aux/01/pos", OSC::Arg::i(5), false },
                                    });
    }
    // Without a lookup of its own the X Air routing tables answer.
    check(MixerProfile::xr18(), { { "/routing/aux/01/src", OSC::Arg::i(0), false },
                                  { "/routing/aux/01/src", OSC::Arg::i(9999), true } });
}

TEST(StateFileAccept, EveryRecordLandsInExactlyOneOutcome)
{
    const MixerProfile& profile = MixerProfile::x32();
    // Nine records split into 4 ignored, 2 bad and 3 kept. Ignored are the unknown kind "q", the
    // foreign address, the "/-stat" command and the signed slot; bad are icon 80 and fader 1.5.
    // The zero character in the name is written as a JSON escape, since a real one would end the C
    // string.
    const QJsonObject values = QJsonDocument::fromJson(R"({
        "/ch/01/mix/fader": {"t": "f", "v": 0.75},
        "/ch/02/mix/fader": {"t": "q", "v": 1},
        "/not/ours": {"t": "i", "v": 1},
        "/-stat/solosw/01": {"t": "i", "v": 1},
        "/ch/01/config/icon": {"t": "i", "v": 80},
        "/ch/03/mix/fader": {"t": "f", "v": 1.5},
        "/fx/1/par/40": {"t": "f", "v": 0.25},
        "/fx/+1/par/01": {"t": "f", "v": 0.5},
        "/ch/04/config/name": {"t": "s", "v": "a\u0000b"}
    })").object();
    // The "/-stat" address is allowed on purpose: even then a command must not come out of a file.
    // "/not/ours" and both effect parameters are left out, so that their different fates depend on
    // the address alone.
    const QSet<QString> allowed { QStringLiteral("/ch/01/mix/fader"), QStringLiteral("/ch/02/mix/fader"),
                                  QStringLiteral("/-stat/solosw/01"), QStringLiteral("/ch/01/config/icon"),
                                  QStringLiteral("/ch/03/mix/fader"), QStringLiteral("/ch/04/config/name") };
    const StateFile::Screened s = StateFile::accept(values, allowed, profile);
    // A signed slot number names no FX parameter: ignored, like any other
    // address the program does not write.
    EXPECT_EQ(s.ignored, 4);
    // A record of unknown kind is not counted here, though its address is allowed: bad values are
    // those that could be decoded but do not suit their address.
    EXPECT_EQ(s.badValue, 2);
    // Together with the two counts this accounts for all nine records, so none can disappear
    // without being reported.
    ASSERT_EQ(s.values.size(), 3);
    // A name loses what cannot stand in it and is kept.
    EXPECT_EQ(s.values.value(QStringLiteral("/ch/04/config/name")), OSC::Arg::s(QStringLiteral("ab")));
    EXPECT_EQ(s.values.value(QStringLiteral("/ch/01/mix/fader")), OSC::Arg::f(0.75f));
    // An FX parameter passes although the allowed set lacks it.
    EXPECT_EQ(s.values.value(QStringLiteral("/fx/1/par/40")), OSC::Arg::f(0.25f));
}

// The simulated console's own values (fresh and demo) must all pass, on every
// model: screening that refused them would lose part of every saved mix.
TEST(StateFileFixture, TheSimulatedConsolesValuesAreAllUsable)
{
    std::vector<MixerProfile> profiles = MixerProfile::xairModels();
    for (const MixerProfile& p : MixerProfile::x32Models())
        profiles.push_back(p);
    for (const MixerProfile& profile : profiles) {
        // The two families have separate sync lists, and asking the wrong one would leave most
        // addresses of a model unchecked.
        const QStringList sync = profile.isX32() ? X32::syncAddresses(profile) : XR18::syncAddresses(profile);
        const QSet<QString> listed(sync.begin(), sync.end());
        int checked = 0;
        // Shared by the fresh and the demo values. It adds to the same counter on both calls, so
        // the total at the end covers the two together.
        const auto checkAll = [&](const FakeXAir::Values& values) {
            // Effect parameters by the types the same console holds.
            const Human::FXTypeLookup types = [&values](int64_t slot) -> std::optional<int64_t> {
                // An effect slot without a type in these values gives no answer, and its
                // parameters are then judged without one. Taking types from the same map matters:
                // a type from another set of values could turn a valid index into a bad one.
                const auto type = values.find(FXTable::typeAddress(slot));
                return type == values.end() ? std::nullopt : type->asInt();
            };
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                const QString& address = it.key();
                // Skips what a state file would not hold: addresses that are neither synced nor
                // effect parameters, commands beginning with "/-", and blobs, which have no record
                // form.
                if ((!listed.contains(address) && !StateFile::isFXParam(address))
                    || address.startsWith(QLatin1String("/-")) || it.value().isBlob())
                    continue;
                ++checked;
                EXPECT_FALSE(ValueCheck::refused(address, it.value(), profile, types))
                    << profile.model.toStdString() << " " << address.toStdString();
            }
        };
        // Built from the sync list alone, so effect parameters come in here only if that list
        // names them; the demo values may bring others, which is why the filter above also lets
        // them through by their form.
        FakeXAir::Values fresh;
        for (const QString& address : sync)
            fresh.insert(address, FakeXAir::defaultValue(address, profile));
        checkAll(fresh);
        FakeXAir::Values demo;
        if (profile.isX32())
            FakeXAir::demoX32(demo, profile, QStringLiteral("Demo"));
        else
            FakeXAir::demo(demo, profile, QStringLiteral("Demo"));
        checkAll(demo);
        // Guards against a pass without content: if the filter skipped nearly everything, no value
        // would be refused and the test would still look good. The count is kept per model, so one
        // model cannot make up for another.
        EXPECT_GT(checked, 500) << profile.model.toStdString();
    }
}

} // namespace
