/*
 * Checks the preset pack format in both directions: read() turns bytes into a pack or a typed
 * error, and data() turns a pack into bytes or an error. Reading is tested on fixture files and on
 * JSON put together in the tests, writing on packs built in code and read back. Most write tests
 * rest on two promises, that a pack survives the trip unchanged and that equal packs give equal
 * bytes. The final test covers the category order and titles.
 */
#include "TestPaths.h"
#include "presets/DorPresetCategory.h"
#include "presets/DorPresetPack.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>

namespace {

// Uses EXPECT because an ASSERT can only stand in a function that returns void. After a failed
// open the test therefore goes on with empty bytes and usually reports a second failure.
QByteArray fixture(const char* name)
{
    QFile f(DORVEL_TEST_DATA + QStringLiteral("/presets/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Holds one value of each kind: switch, number and text. The optional members stay unset, which
// the test for left-out keys depends on, and -42.25 is exact in binary, so it can be compared
// after a round trip.
DorPreset simplePreset(const QString& id)
{
    DorPreset p;
    p.id = id;
    p.name = QStringLiteral("Name ") + id;
    p.category = QStringLiteral("vocal");
    p.summary = QStringLiteral("summary");
    p.sections = {QStringLiteral("gate"), QStringLiteral("eq")};
    p.values = {
        {QStringLiteral("/gate/on"), DorPresetValue::boolean(true)},
        {QStringLiteral("/gate/thr"), DorPresetValue::number(-42.25)},
        {QStringLiteral("/eq/1/type"), DorPresetValue::text(QStringLiteral("LShv"))},
    };
    return p;
}

} // namespace

TEST(DorPresetPackRead, ValidFixtureReadsEveryMember)
{
    // The second argument says whether a pack without presets is acceptable.
    const auto r = DorPresetPack::read(fixture("valid.dorvelpreset"), false);
    ASSERT_TRUE(r.hasValue()) << r.error().description().toStdString();
    const DorPresetPack& pack = r.value();
    EXPECT_EQ(pack.format, QStringLiteral("dorvel-preset"));
    EXPECT_EQ(pack.formatVersion, 1);
    EXPECT_EQ(pack.name, QStringLiteral("테스트 팩"));
    ASSERT_EQ(pack.presets.size(), 2u);

    const DorPreset& vocal = pack.presets[0];
    EXPECT_FALSE(vocal.isScene());
    EXPECT_EQ(vocal.why, QStringLiteral("Cut mud, add presence"));
    EXPECT_EQ(vocal.values.at(QStringLiteral("/gate/on")), DorPresetValue::boolean(true));
    EXPECT_EQ(vocal.values.at(QStringLiteral("/gate/thr")), DorPresetValue::number(-40.5));
    EXPECT_EQ(vocal.values.at(QStringLiteral("#headamp/gain")), DorPresetValue::number(30));
    // JSON has no infinity, so a closed fader is written as the text "-inf" and stays a text when
    // read.
    EXPECT_EQ(vocal.values.at(QStringLiteral("/mix/fader")), DorPresetValue::text(QStringLiteral("-inf")));
    EXPECT_EQ(vocal.notes->at(QStringLiteral("/gate/thr")), QStringLiteral("낮게"));
    // Compares an optional with false, which holds only if the member was present and false; an
    // absent member would fail. The scene below checks the absent case.
    EXPECT_EQ(vocal.stereo, false);
    EXPECT_EQ(vocal.preserveLevels, true);
    EXPECT_FALSE(vocal.scene.has_value());

    const DorPreset& scene = pack.presets[1];
    EXPECT_TRUE(scene.isScene());
    EXPECT_FALSE(scene.why.has_value()); // null reads as absent
    EXPECT_FALSE(scene.notes.has_value());
    EXPECT_FALSE(scene.stereo.has_value());
    EXPECT_FALSE(scene.preserveLevels.has_value());
    ASSERT_TRUE(scene.scene.has_value());
    ASSERT_EQ(scene.scene->channels.size(), 2u);
    EXPECT_EQ(scene.scene->channels[0].channel, 1);
    // Send keys are texts with a leading zero, so a lookup with "2" would not find this entry.
    EXPECT_EQ(scene.scene->channels[0].sends->at(QStringLiteral("02")), DorPresetValue::text(QStringLiteral("-inf")));
    EXPECT_FALSE(scene.scene->channels[1].name.has_value());
    EXPECT_FALSE(scene.scene->channels[1].sends.has_value());

    ASSERT_TRUE(pack.license.has_value());
    EXPECT_EQ(pack.license->packId, QStringLiteral("test.valid"));
    // A license may be present with only some of its members; the missing signature reads as
    // absent.
    EXPECT_FALSE(pack.license->signature.has_value());
}

TEST(DorPresetPackRead, FixturesGiveTheirErrors)
{
    using E = DorPresetPack::ReadError;
    struct Case {
        const char* file;
        bool allowingEmpty;
        E::Kind kind;
        const char* detailStart; // for notJSON; nullptr: do not check
    };
    // The rows also fix which error wins. Files that are not recognised as this format report
    // notPreset, even "format-other-broken", and "newer-empty" reports newer rather than empty. A
    // user with a newer file is thus told to update instead of being told that it is damaged or
    // empty.
    const Case cases[] = {
        {"not-json.dorvelpreset", false, E::Kind::notJSON, "The given data was not valid JSON"},
        {"top-array.dorvelpreset", false, E::Kind::notJSON, "Expected to decode Dictionary"},
        {"format-other.dorvelpreset", false, E::Kind::notPreset, nullptr},
        {"format-other-broken.dorvelpreset", false, E::Kind::notPreset, nullptr},
        {"empty-object.dorvelpreset", false, E::Kind::notPreset, nullptr},
        {"format-number.dorvelpreset", false, E::Kind::notPreset, nullptr},
        {"format-only.dorvelpreset", false, E::Kind::notJSON, "formatVersion 칸 없음"},
        {"newer.dorvelpreset", false, E::Kind::newer, nullptr},
        {"newer-empty.dorvelpreset", false, E::Kind::newer, nullptr},
        {"empty.dorvelpreset", false, E::Kind::empty, nullptr},
        {"missing-summary.dorvelpreset", false, E::Kind::notJSON, "summary 칸 없음"},
        {"null-value.dorvelpreset", false, E::Kind::notJSON, "presets.Index 0.values./gate/on Expected String value"},
        {"wrong-type.dorvelpreset", false, E::Kind::notJSON, "formatVersion Expected to decode Int but found a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = DorPresetPack::read(fixture(c.file), c.allowingEmpty);
        // Has to stop the test here, since reading the error of a successful result makes no
        // sense.
        ASSERT_FALSE(r.hasValue());
        EXPECT_EQ(r.error().kind, c.kind);
        if (c.detailStart) {
            // Only the start of the detail is compared, so the rest of the message may vary. Some
            // of the starts contain Korean text, hence the conversion from UTF-8.
            EXPECT_TRUE(r.error().detail.startsWith(QString::fromUtf8(c.detailStart)))
                << r.error().detail.toStdString();
        }
    }
}

// The same fixture is refused as empty in the table above; the flag alone makes the difference.
TEST(DorPresetPackRead, AllowingEmptyAcceptsAPackWithoutPresets)
{
    const auto r = DorPresetPack::read(fixture("empty.dorvelpreset"), true);
    ASSERT_TRUE(r.hasValue());
    EXPECT_TRUE(r->presets.empty());
}

// A pack under the size limit may still carry a name of megabytes: texts
// that are shown are cut where they are read; ids stay whole.
TEST(DorPresetPackRead, ShownTextsAreCutWhereTheyAreRead)
{
    const QByteArray huge(3 * 1024 * 1024, 'n');
    // Plain ASCII, so the byte count here equals the number of UTF-16 units that the id is
    // compared with below.
    const QByteArray longId(1000, 'i');
    // A surrogate pair straddling the cut is not split.
    const QByteArray pairAtCut = QByteArray(DorPresetPack::maximumNameChars - 2, 'a') + "\xF0\x9F\x8E\xB5" "bb";
    // The long text goes into each shown member in turn, for the pack and for the preset, because
    // each is cut on its own: names to one limit, longer texts to another.
    const QByteArray json = R"({"format":"dorvel-preset","formatVersion":1,"id":")" + longId + R"(","name":")" + huge
        + R"(","maker":")" + pairAtCut + R"(","version":"1","description":")" + huge
        + R"(","presets":[{"id":"p","name":")" + huge + R"(","category":"vocal","summary":")" + huge
        + R"(","why":")" + huge + R"(","sections":[],"values":{}}]})";
    const auto r = DorPresetPack::read(json, false);
    ASSERT_TRUE(r.hasValue());
    // An id serves to tell packs apart, and two long ids that differ only near the end would
    // become equal if they were cut.
    EXPECT_EQ(r->id.size(), longId.size());
    // A text that was cut ends in "…", so the list or label that shows it
    // says so.
    EXPECT_EQ(r->name.size(), DorPresetPack::maximumNameChars);
    EXPECT_TRUE(r->name.endsWith(QChar(0x2026)));
    // With a limit of N the maker is N + 2 units long: N - 2 letters, two units for the pair, then
    // "bb". Leaving one unit for "…" would keep N - 1 units and so half of the pair. The cut moves
    // back to N - 2, and the result has N - 1 units.
    EXPECT_EQ(r->maker, QString(DorPresetPack::maximumNameChars - 2, QLatin1Char('a')) + QChar(0x2026));
    EXPECT_LE(r->maker.size(), DorPresetPack::maximumNameChars);
    // Half a surrogate pair would make the text invalid UTF-16 and show up as a replacement
    // character.
    EXPECT_TRUE(r->maker.isValidUtf16());
    EXPECT_TRUE(r->description.endsWith(QChar(0x2026)));
    EXPECT_EQ(r->description.size(), DorPresetPack::maximumTextChars);
    ASSERT_EQ(r->presets.size(), 1u);
    EXPECT_EQ(r->presets[0].name.size(), DorPresetPack::maximumNameChars);
    EXPECT_EQ(r->presets[0].summary.size(), DorPresetPack::maximumTextChars);
    EXPECT_EQ(r->presets[0].why->size(), DorPresetPack::maximumTextChars);
}

// Versions up to the current one are accepted with no lower limit, so 0 and -3 pass. A number such
// as 1.0 counts as an integer, but 1.5 does not and is reported as damaged data, not as a newer
// format.
TEST(DorPresetPackRead, OlderVersionsAndIntegralNumbersAreAccepted)
{
    for (const char* version : {"0", "-3", "1.0"}) {
        SCOPED_TRACE(version);
        const QByteArray json = QByteArray(R"({"format":"dorvel-preset","formatVersion":)") + version
            + R"(,"id":"x","name":"x","maker":"x","version":"1","description":"","presets":[]})";
        // These packs have no presets, so true is needed here; otherwise each would fail as empty
        // and say nothing about the version.
        EXPECT_TRUE(DorPresetPack::read(json, true).hasValue());
    }
    const QByteArray fractional = R"({"format":"dorvel-preset","formatVersion":1.5,"id":"x","name":"x",)"
                                  R"("maker":"x","version":"1","description":"","presets":[]})";
    const auto r = DorPresetPack::read(fractional, true);
    ASSERT_FALSE(r.hasValue());
    EXPECT_EQ(r.error().kind, DorPresetPack::ReadError::Kind::notJSON);
}

// The kind comes from the JSON token and not from the content: 1, "1" and true remain three
// different values. Keys are taken as they are, so even "a", which is no console address, is kept.
TEST(DorPresetPackRead, ValuesKeepTheirJsonKind)
{
    const QByteArray json = R"({"format":"dorvel-preset","formatVersion":1,"id":"x","name":"x","maker":"x",)"
                            R"("version":"1","description":"","presets":[{"id":"p","name":"p","category":"c",)"
                            R"("summary":"","sections":[],"values":{"a":1,"b":"1","c":true,"d":false}}]})";
    const auto r = DorPresetPack::read(json, false);
    ASSERT_TRUE(r.hasValue());
    const DorPresetValues& v = r->presets[0].values;
    EXPECT_EQ(v.at(QStringLiteral("a")), DorPresetValue::number(1));
    EXPECT_EQ(v.at(QStringLiteral("b")), DorPresetValue::text(QStringLiteral("1")));
    EXPECT_EQ(v.at(QStringLiteral("c")), DorPresetValue::boolean(true));
    EXPECT_EQ(v.at(QStringLiteral("d")), DorPresetValue::boolean(false));
    EXPECT_NE(DorPresetValue::number(1), DorPresetValue::text(QStringLiteral("1")));
    // Numbers are handed out as a double, even when the file has a plain 1.
    EXPECT_EQ(v.at(QStringLiteral("a")).any(), QVariant(1.0));
}

TEST(DorPresetPackRead, ErrorTexts)
{
    using E = DorPresetPack::ReadError;
    // The detail stays out of the message for the user and remains available in its own member,
    // where the fixture test reads it.
    EXPECT_EQ(E::notJSON(QStringLiteral("x 칸 없음")).description(), QStringLiteral("프리셋 파일이 손상되어 읽지 못했습니다."));
    EXPECT_EQ(E::newer(2).description(), QStringLiteral("더 새 판 형식(2)입니다 — Dorvel을 업데이트하세요"));
    EXPECT_EQ(E::notPreset().description(), QStringLiteral("Dorvel 프리셋 파일(.dorvelpreset)이 아닙니다"));
    EXPECT_EQ(E::empty().description(), QStringLiteral("프리셋이 없는 파일입니다"));
    EXPECT_EQ(E::newer(2), E::newer(2));
    // The version belongs to the error's identity, since it also appears in the message.
    EXPECT_NE(E::newer(2), E::newer(3));
}

// The bytes written first are compared with those written after reading them back, not with the
// fixture, whose spacing and key order may differ from what data() produces.
TEST(DorPresetPackWrite, RoundTripIsByteStable)
{
    const auto first = DorPresetPack::read(fixture("valid.dorvelpreset"), false);
    ASSERT_TRUE(first.hasValue());
    const auto bytes = first->data();
    ASSERT_TRUE(bytes.hasValue());
    const auto second = DorPresetPack::read(bytes.value(), false);
    ASSERT_TRUE(second.hasValue()) << second.error().description().toStdString();
    EXPECT_EQ(second.value(), first.value());
    const auto again = second->data();
    ASSERT_TRUE(again.hasValue());
    EXPECT_EQ(again.value(), bytes.value());
}

TEST(DorPresetPackWrite, SortedKeysPlainSlashesAndOptionalMembersLeftOut)
{
    // The constructor takes no format or version and fills in both itself, so a pack made in code
    // is in the current format.
    DorPresetPack pack(QStringLiteral("local.my-presets"), QStringLiteral("Mine"), QStringLiteral("me"),
                       QStringLiteral("1"), QStringLiteral("d"), {simplePreset(QStringLiteral("p1"))});
    EXPECT_EQ(pack.format, DorPresetPack::formatName);
    EXPECT_EQ(pack.formatVersion, DorPresetPack::currentFormatVersion);
    const auto bytes = pack.data();
    ASSERT_TRUE(bytes.hasValue());
    const QString text = QString::fromUtf8(bytes.value());
    EXPECT_TRUE(text.contains(QStringLiteral("\"/gate/on\"")));
    // Some JSON writers escape the slash as \/. That is valid too, but the address keys are
    // expected to appear as plain text.
    EXPECT_FALSE(text.contains(QStringLiteral("\\/")));
    const qsizetype eq = text.indexOf(QStringLiteral("\"/eq/1/type\""));
    const qsizetype on = text.indexOf(QStringLiteral("\"/gate/on\""));
    const qsizetype thr = text.indexOf(QStringLiteral("\"/gate/thr\""));
    // indexOf() gives -1 for a key that is missing, and -1 would satisfy eq < on, so the first
    // position is checked to be at least 0. Together the two comparisons then show that all three
    // keys are there.
    EXPECT_TRUE(eq >= 0 && eq < on && on < thr);
    EXPECT_LT(text.indexOf(QStringLiteral("\"description\"")), text.indexOf(QStringLiteral("\"format\"")));
    // The names are searched for with their quotes, so that only a complete key or text matches
    // and not part of a longer word.
    for (const char* absent : {"why", "notes", "stereo", "scene", "preserveLevels", "license"})
        EXPECT_FALSE(text.contains(QStringLiteral("\"%1\"").arg(QLatin1String(absent)))) << absent;

    const auto back = DorPresetPack::read(bytes.value(), false);
    ASSERT_TRUE(back.hasValue());
    // Members left out of the file come back unset, so the pack equals the one that was written.
    EXPECT_EQ(back.value(), pack);
}

// A license that is present but empty differs from no license: the first is written as {}, the
// second leaves out the key. Dropping the empty one would make the pack unequal after reading.
TEST(DorPresetPackWrite, EmptyLicenseIsWrittenAsAnEmptyObject)
{
    DorPresetPack pack(QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("m"), QStringLiteral("1"),
                       QString(), {simplePreset(QStringLiteral("p"))}, DorPresetLicense{});
    const auto bytes = pack.data();
    ASSERT_TRUE(bytes.hasValue());
    // The spaces around the colon are part of the written form, which has to stay the same for the
    // bytes to be stable.
    EXPECT_TRUE(bytes.value().contains("\"license\" : {}"));
    const auto back = DorPresetPack::read(bytes.value(), false);
    ASSERT_TRUE(back.hasValue());
    EXPECT_EQ(back.value(), pack);
}

TEST(DorPresetPackWrite, KeysSortByCodePointAndAwkwardTextSurvives)
{
    DorPreset p = simplePreset(QStringLiteral("p"));
    p.values.clear();
    // In UTF-16 this character starts with the unit D83D, which is below FF21, so a comparison by
    // code units, as QString does it, would put it first. By code point it comes second.
    const QString astral = QString::fromUtf8("\xf0\x9f\x98\x80"); // U+1F600, after U+FF21 by code point
    const QString fullwidth = QString::fromUtf8("\xef\xbc\xa1");  // U+FF21
    p.values.emplace(astral, DorPresetValue::number(1));
    p.values.emplace(fullwidth, DorPresetValue::number(2));
    // Quotes, backslashes and control characters can't stand bare inside a JSON string and need
    // escapes. The null character is added separately and must not end the text early.
    p.summary = QStringLiteral("quote \" backslash \\ tab \t nul ") + QChar(0) + QStringLiteral(" ctrl \x1f");
    // Half a surrogate pair has no UTF-8 form, so written as raw bytes it would be replaced and
    // the name would change on the way.
    p.name = QStringLiteral("lone ") + QChar(0xD800);
    DorPresetPack pack(QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("m"), QStringLiteral("1"),
                       QString(), {p});
    const auto bytes = pack.data();
    ASSERT_TRUE(bytes.hasValue());
    const QString text = QString::fromUtf8(bytes.value());
    EXPECT_LT(text.indexOf(fullwidth), text.indexOf(astral));
    const auto back = DorPresetPack::read(bytes.value(), false);
    ASSERT_TRUE(back.hasValue()) << back.error().description().toStdString();
    EXPECT_EQ(back.value(), pack);
    // The pack that was read back gives the same bytes again, so neither the key order nor the
    // escapes shift on a second save.
    EXPECT_EQ(back->data().value(), bytes.value());
}

// JSON has no notation for infinity or NaN. A null in their place would produce a file that read()
// refuses, so the error has to come while writing, when the pack is still at hand.
TEST(DorPresetPackWrite, NonFiniteNumberFailsInsteadOfWritingNull)
{
    for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        DorPreset p = simplePreset(QStringLiteral("p"));
        p.values[QStringLiteral("/gate/thr")] = DorPresetValue::number(bad);
        DorPresetPack pack(QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("m"), QStringLiteral("1"),
                           QString(), {p});
        const auto bytes = pack.data();
        EXPECT_FALSE(bytes.hasValue());
        // Guards the call to error() without ending the test, so the second bad number is tried
        // even if the first was written by mistake.
        if (!bytes.hasValue()) {
            EXPECT_FALSE(bytes.error().description().isEmpty());
        }
    }
}

// The order is a fixed list of category ids, and the titles are what the user sees, in Korean; the
// one for "guitar" names the bass as well.
TEST(DorPresetCategory, OrderAndTitles)
{
    EXPECT_EQ(DorPresetCategory::order().size(), 12);
    EXPECT_EQ(DorPresetCategory::order().first(), QStringLiteral("mc"));
    EXPECT_EQ(DorPresetCategory::order().last(), QStringLiteral("other"));
    EXPECT_EQ(DorPresetCategory::title(QStringLiteral("vocal")), QStringLiteral("보컬"));
    EXPECT_EQ(DorPresetCategory::title(QStringLiteral("guitar")), QStringLiteral("기타 · 베이스"));
    // This id comes back as its own title, so a category without a Korean title still shows
    // something.
    EXPECT_EQ(DorPresetCategory::title(QStringLiteral("fx")), QStringLiteral("fx"));
    EXPECT_EQ(DorPresetCategory::scene, QStringLiteral("scene"));
}
