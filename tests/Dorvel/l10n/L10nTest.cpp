/*
 * Checks the path of a text to the screen and the way back from a finished text. Literal parts and
 * values are gathered into a numbered key, the table gives the English template or the Korean key
 * stands in, dashes in the template become sentence breaks, and the values go in last. The display
 * functions start from a finished string instead and recognise it by exact entry or by rules made
 * from the keys. Most cases pass a small table of their own, while those through the public text
 * function rely on shipped entries. The language is global state, and the tests count on finding
 * Korean at their start.
 */
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"

#include "osc/OSC.h"

#include <gtest/gtest.h>

namespace {

const QString emDash = QStringLiteral("\u2014");
const QString enDash = QStringLiteral("\u2013");

// Runs a test in one language and puts Korean back afterwards.
class InLanguage {
public:
    explicit InLanguage(AppLanguage language) { L10n::setLanguage(language); }
    // Goes back to Korean, not to the language set before, so these objects are not meant to be
    // nested. As a destructor it also runs when an ASSERT leaves the test early. The object needs
    // a name: an unnamed one would end at once and take its language with it.
    ~InLanguage() { L10n::setLanguage(AppLanguage::korean); }
};

// Goes through Tables::from so that the matching rules are built along with the plain entries; the
// display tests need both.
L10n::Tables tables(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    QHash<QString, QString> english;
    for (const auto& [k, v] : entries)
        english.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return L10n::Tables::from(english);
}

} // namespace

TEST(L10nText, InterpolatedValuesBecomeNumberedPlaceholders)
{
    // A key is built from the literal parts alone, so one table entry serves every channel number.
    // The value waits in `args` at the index its placeholder names.
    TranslationText t;
    t.appendLiteral(QStringLiteral("채널 ")).appendInterpolation(3);
    EXPECT_EQ(t.key, QStringLiteral("채널 {0}"));
    EXPECT_EQ(t.args, QStringList { QStringLiteral("3") });

    TranslationText mixed;
    // Values that follow each other without any literal between them still get a placeholder each,
    // here {1} to {6}.
    mixed.appendInterpolation(QStringLiteral("a"))
        .appendLiteral(QStringLiteral(" / "))
        .appendInterpolation(-12)
        .appendInterpolation(true)
        .appendInterpolation(OSC::Arg::f(0.1f))
        .appendInterpolation(OSC::Arg::s(QStringLiteral("say \"hi\"\\")))
        .appendInterpolation(OSC::Arg::b(QByteArray(5, '\0')))
        .appendInterpolation(OSC::Arg::i(-7));
    EXPECT_EQ(mixed.key, QStringLiteral("{0} / {1}{2}{3}{4}{5}{6}"));
    // Console arguments keep their type letter. The float reads 0.1 without the digits of its
    // binary form, quotes and backslashes in a string are escaped, and a blob shows its length in
    // place of its bytes.
    EXPECT_EQ(mixed.args,
              (QStringList { QStringLiteral("a"), QStringLiteral("-12"), QStringLiteral("true"), QStringLiteral("f(0.1)"),
                             QStringLiteral("s(\"say \\\"hi\\\"\\\\\")"), QStringLiteral("b(5 bytes)"),
                             QStringLiteral("i(-7)") }));
}

TEST(L10nText, TranslatesByTheTableAndFallsBackToKorean)
{
    const L10n::Tables t = tables({ { "채널 {0}", "Channel {0}" } });
    const TranslationText channel { QStringLiteral("채널 {0}"), { QStringLiteral("3") } };
    const TranslationText unknown { QStringLiteral("버스 {0}"), { QStringLiteral("3") } };

    // Has to come before the language object below: in Korean the key itself is the template, even
    // though the table has an entry for it.
    EXPECT_EQ(L10n::detail::text(channel, t), QStringLiteral("채널 3"));
    InLanguage english(AppLanguage::english);
    EXPECT_EQ(L10n::detail::text(channel, t), QStringLiteral("Channel 3"));
    // Without an entry the Korean key is used, and its value is still filled in, so no bare {0}
    // reaches the screen.
    EXPECT_EQ(L10n::detail::text(unknown, t), QStringLiteral("버스 3"));
    // The shipped table, through the public path and the value shortcut.
    EXPECT_EQ(L10n::text(QStringLiteral("씬 불러오기")), QStringLiteral("Scene load"));
    EXPECT_EQ(L10n::text(QStringLiteral("{0} 답 {1} 보낸 {2} 전 {3} 줄 {4}"), "/a", 1, 2, 3, 4),
              QStringLiteral("/a answered 1, sent 2, before 3, run 4"));
}

TEST(L10nText, ArgumentsAreNotNormalisedOrTranslated)
{
    // Only the template is normalised: a value holding a dash or a key of the
    // table is shown as it came.
    InLanguage english(AppLanguage::english);
    // The second value is itself a key of the shipped table, which the test above sees translated
    // as "Scene load"; as a value it has to stay Korean.
    EXPECT_EQ(L10n::text(QStringLiteral("{0} 답 {1} 보낸 {2} 전 {3} 줄 {4}"), emDash, QStringLiteral("씬 불러오기"),
                         QStringLiteral("a \u2014 b"), 0, 0),
              QStringLiteral("\u2014 answered 씬 불러오기, sent a \u2014 b, before 0, run 0"));
}

TEST(L10nRender, FillsResolvablePlaceholdersAndLeavesTheRest)
{
    const QStringList two { QStringLiteral("A"), QStringLiteral("B") };
    // A placeholder is filled when its braces hold a whole number within the list. With A and B,
    // {+1} gives B while {-0} and {00} give A. A negative number, a space, a missing brace or a
    // number too large to hold leaves the text as written. In {{0}} the inner pair is filled. A
    // value that itself reads {0} is not filled again, which keeps user text from pulling in other
    // values.
    const struct {
        const char* pattern;
        QStringList args;
        const char* expected;
    } cases[] = {
        { "{0} und {1}", { QStringLiteral("x") }, "x und {1}" },
        { "{}{x}{-1}{ 0}{0", two, "{}{x}{-1}{ 0}{0" },
        { "{+1}{-0}{00}", two, "BAA" },
        { "{99999999999999999999}", two, "{99999999999999999999}" },
        { "{{0}}", two, "{A}" },
        { "{1}{0}{2}", { QStringLiteral("a"), QStringLiteral("{0}") }, "{0}a{2}" },
        { "", two, "" },
        { "no braces", {}, "no braces" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(L10n::render(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(L10nReadable, DashesBecomeSentenceBreaks)
{
    // Spaces and tabs around a dash go with it, and a run of dashes makes one break. An en dash
    // breaks a sentence only with spaces around it, so 20–20k survives, whereas an em dash breaks
    // without them. A dash alone in parentheses disappears together with them, but the space
    // before it remains.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        { QStringLiteral("연결 끊김\u2014다시 시도"), QStringLiteral("연결 끊김. 다시 시도") },
        { QStringLiteral("연결 끊김 \u2014 다시 시도"), QStringLiteral("연결 끊김. 다시 시도") },
        { QStringLiteral("a \u3161\u3161\t b"), QStringLiteral("a. b") },
        { QStringLiteral("a \u2013 b"), QStringLiteral("a. b") },
        { QStringLiteral("20\u201320k"), QStringLiteral("20\u201320k") }, // a range stays
        { QStringLiteral("게인 (\u2013)"), QStringLiteral("게인 ") },
        { QStringLiteral("게인(\u2014) 팬(\u3161)"), QStringLiteral("게인 팬") },
        { QStringLiteral("plain"), QStringLiteral("plain") },
    };
    for (int round = 0; round < 2; ++round) { // the second round is served by the cache
        for (const auto& c : cases)
            EXPECT_EQ(L10n::readable(c.in), c.out) << c.in.toStdString();
    }
}

TEST(L10nEnglish, SentencesStartCapitalAndCountsOfOneAreSingular)
{
    InLanguage english(AppLanguage::english);
    const struct {
        const char* what;
        // Worked out while the array is being built, so English has to be set before it. For a
        // count of one the lookup takes the key with "1개" in place of the placeholder. The whole
        // value must be 1, so 11 stays plural, and the placeholder must stand before the counter
        // word: a show named "1" with 3 changes stays plural too.
        QString shown;
        QString expected;
    } cases[] = {
        { "dash break", L10n::readable(QStringLiteral("Not on the console \u2014 you are asked")),
          QStringLiteral("Not on the console. You are asked") },
        { "en dash break", L10n::readable(QStringLiteral("saved \u2013 reopen it")), QStringLiteral("saved. Reopen it") },
        { "number after the break", L10n::readable(QStringLiteral("Level \u2014 6 dB")), QStringLiteral("Level. 6 dB") },
        { "one", L10n::text(QStringLiteral("저장 안 한 변경 {0}개"), 1), QStringLiteral("1 unsaved change") },
        { "two", L10n::text(QStringLiteral("저장 안 한 변경 {0}개"), 2), QStringLiteral("2 unsaved changes") },
        { "none", L10n::text(QStringLiteral("저장 안 한 변경 {0}개"), 0), QStringLiteral("0 unsaved changes") },
        { "eleven", L10n::text(QStringLiteral("쓰기 미확인 {0}개"), 11), QStringLiteral("11 writes unconfirmed") },
        { "count second", L10n::text(QStringLiteral("'{0}' 에 저장하지 않은 변경 {1}개"), QStringLiteral("show"), 1),
          QStringLiteral("1 unsaved change in 'show'") },
        { "a name that reads 1 is no count", L10n::text(QStringLiteral("'{0}' 에 저장하지 않은 변경 {1}개"),
                                                        QStringLiteral("1"), 3),
          QStringLiteral("3 unsaved changes in '1'") },
        { "singular and a sentence break", L10n::text(QStringLiteral("복원 미확인 {0}개 — 카드에서 다시 복원"), 1),
          QStringLiteral("1 restore unconfirmed. Restore again from the card") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, c.expected) << c.what;

    // Korean keeps its words as written; both languages are cached apart.
    L10n::setLanguage(AppLanguage::korean);
    // The same string was read in English above and came out with a capital R. A cache shared by
    // both languages would return that form here.
    EXPECT_EQ(L10n::readable(QStringLiteral("saved \u2013 reopen it")), QStringLiteral("saved. reopen it"));
    // Korean has no singular form to choose, so the key is filled as it stands.
    EXPECT_EQ(L10n::text(QStringLiteral("저장 안 한 변경 {0}개"), 1), QStringLiteral("저장 안 한 변경 1개"));
}

TEST(L10nReadable, ALoneDashReadsAsWaitingInTheCurrentLanguage)
{
    // The third character is a Hangul vowel that looks like a dash and is treated as one.
    for (const QString& dash : { emDash, enDash, QStringLiteral("\u3161") }) {
        EXPECT_EQ(L10n::readable(dash), QStringLiteral("대기"));
        // Lives until the end of the pass, so the next dash is again read in Korean first.
        InLanguage english(AppLanguage::english);
        EXPECT_EQ(L10n::readable(dash), QStringLiteral("Wait"));
    }
}

TEST(L10nTables, BrokenTablesAreEmpty)
{
    // Shows that a sound table is read, so an empty result below means the input was refused.
    EXPECT_EQ(L10n::detail::parseTable(R"({"가": "A", "나": "B"})").size(), 2);
    // One value that is not a string rejects the whole table: the last object holds a good entry
    // for 가, yet nothing of it is kept. The top level has to be an object as well.
    for (const char* json : { "", "[]", "{", R"({"가": 1})", R"({"가": "A", "나": null})", "\"text\"" })
        EXPECT_TRUE(L10n::detail::parseTable(json).isEmpty()) << json;
}

TEST(L10nTables, ReverseTableKeepsTheSmallestKoreanKey)
{
    // Two Korean words share the English "On", so the way back needs a fixed winner. A hash has no
    // order to rely on; comparing the keys does it, and 켜기 sorts before 켜짐 at the second syllable.
    QHash<QString, QString> english;
    english.insert(QStringLiteral("켜기"), QStringLiteral("On"));
    english.insert(QStringLiteral("켜짐"), QStringLiteral("On"));
    english.insert(QStringLiteral("꺼짐"), QStringLiteral("Off"));
    const auto reverse = L10n::detail::reverseTable(english);
    EXPECT_EQ(reverse.value(QStringLiteral("On")), QStringLiteral("켜기"));
    EXPECT_EQ(reverse.value(QStringLiteral("Off")), QStringLiteral("꺼짐"));
    // Three entries give two, since both words for "On" fall together.
    EXPECT_EQ(reverse.size(), 2);
}

TEST(L10nDisplay, TranslatesBothWaysThroughTableAndRules)
{
    const L10n::Tables t = tables({
        { "채널 {0}", "Channel {0}" },
        { "켜기", "On" },
        { "켜짐", "On" },
        { "{0} 채널 {1} 켜짐", "{1} of {0} on" },
        { "{0} 켜짐", "{0} is on" },
        { "게인 %.1f dB", "Gain %.1f dB" },
        { "노치 지움 \u2014 {0} Hz", "Notch removed \u2014 {0} Hz" },
    });
    {
        // The enclosing block ends this object's life before the Korean cases below, which need
        // the language set back.
        InLanguage english(AppLanguage::english);
        // A rule has to match the whole string. "A 채널 B 켜짐" fits two keys, and the longer one puts
        // A in {0} and B in {1}, giving "B of A on". Captured text is copied as it came, line
        // breaks included, so -3.5 is not formatted again. A string that nothing matches still has
        // its dashes turned into breaks.
        const struct {
            QString in;
            QString out;
        } cases[] = {
            { QStringLiteral("켜짐"), QStringLiteral("On") },
            // Captured parts go in untranslated.
            { QStringLiteral("채널 켜기"), QStringLiteral("Channel 켜기") },
            // Both "{0} 켜짐" and the longer key match: the longer one wins.
            { QStringLiteral("A 채널 B 켜짐"), QStringLiteral("B of A on") },
            { QStringLiteral("게인 -3.5 dB"), QStringLiteral("Gain -3.5 dB") },
            { QStringLiteral("노치 지움 \u2014 440 Hz"), QStringLiteral("Notch removed. 440 Hz") },
            { QStringLiteral("채널 하나\n둘"), QStringLiteral("Channel 하나\n둘") },
            { QStringLiteral("버스 1"), QStringLiteral("버스 1") },
            { QStringLiteral("Main \u2014 LR"), QStringLiteral("Main. LR") },
        };
        for (const auto& c : cases)
            EXPECT_EQ(L10n::detail::display(c.in, t), c.out) << c.in.toStdString();
    }
    // In Korean the table is read backwards: English strings are matched against the English side
    // and put into the Korean key. "Gain 2 dB" keeps its plain 2, although the pattern says %.1f.
    // Text that is already Korean passes through.
    const struct {
        QString in;
        QString out;
    } korean[] = {
        { QStringLiteral("켜짐"), QStringLiteral("켜짐") },
        { QStringLiteral("On"), QStringLiteral("켜기") }, // the smallest key
        { QStringLiteral("Channel 7"), QStringLiteral("채널 7") },
        { QStringLiteral("Gain 2 dB"), QStringLiteral("게인 2 dB") },
        { QStringLiteral("Main \u2014 LR"), QStringLiteral("Main. LR") },
    };
    for (const auto& c : korean)
        EXPECT_EQ(L10n::detail::display(c.in, t), c.out) << c.in.toStdString();
}

TEST(L10nDisplay, RuleOrderIsLongestKeyThenKey)
{
    // Equal-length keys that both match: the smaller key wins, on every run
    // and whatever order the hash hands the entries out in.
    const L10n::Tables t = tables({ { "{0} 나 {1}", "second" }, { "{0} 가 {1}", "first" }, { "{0}", "any {0}" } });
    // The first two keys are equally long and 가 sorts before 나, so "first" leads. The bare {0}
    // matches any text and has to come last, or it would hide the others.
    ASSERT_EQ(t.englishRules.size(), 3u);
    EXPECT_EQ(t.englishRules[0].format, QStringLiteral("first"));
    EXPECT_EQ(t.englishRules[1].format, QStringLiteral("second"));
    EXPECT_EQ(t.englishRules[2].format, QStringLiteral("any {0}"));
    InLanguage english(AppLanguage::english);
    // Both longer keys fit: one splits the text into "x" and "나 y", the other into "x 가" and "y".
    // The order of the rules alone decides.
    EXPECT_EQ(L10n::detail::display(QStringLiteral("x 가 나 y"), t), QStringLiteral("first"));
    EXPECT_EQ(L10n::detail::display(QStringLiteral("한글"), t), QStringLiteral("any 한글"));
}

TEST(L10nDisplay, RulesSkipEntriesWithoutUsablePlaceholders)
{
    const L10n::Tables t = tables({
        { "고정", "Fixed" },
        { "값 {99999999999999999999}", "value" },
        { "값 {1} 과 {1}", "{1}" },
        { "%d 개", "%d items" },
    });
    // Two of the four entries make no rule: 고정 has no placeholder, so an exact lookup is enough
    // for it, and the twenty-digit number cannot serve as an index. The repeated {1} and the %d
    // entry remain.
    ASSERT_EQ(t.englishRules.size(), 2u);
    InLanguage english(AppLanguage::english);
    // When two groups fill the same number, the later one wins.
    EXPECT_EQ(L10n::detail::display(QStringLiteral("값 a 과 b"), t), QStringLiteral("b"));
    EXPECT_EQ(L10n::detail::display(QStringLiteral("3 개"), t), QStringLiteral("3 items"));
}

TEST(L10nDisplayStored, StoredKoreanReadsInTheLanguageShownWithItsPartsToo)
{
    // The feedback controller's log lines, kept in Korean: a reason inside a
    // line, a list of places after a count, a vague key that must not win
    // over the one with more wording, and a name nobody translates.
    const L10n::Tables t = tables({
        { "발견 {0} Hz ({1} dBFS) \u2014 {2}", "Found {0} Hz ({1} dBFS) \u2014 {2}" },
        { "EQ 가 꺼져 있어 컷 불가", "EQ is off, cannot cut" },
        { "복원 {0}개", "{0} restored" },
        { "복원 {0}개 · 사용자가 바꾼 항목은 그대로: {1}", "{0} restored · left as the user changed them: {1}" },
        { "{0} EQ 밴드 {1}", "{0} EQ band {1}" },
        { "{0} {1}개", "{0} · {1} changes" },
        { "켜짐 · {0}", "On · {0}" },
    });
    // Unlike plain display, the captured parts are translated too, so the reason after the dash
    // and both places in the list come out in English. The choice between matching keys goes by
    // their fixed wording, not their full length: for "복원 3개" the key "{0} {1}개" is longer, 8
    // characters to 7, but has less wording than "복원 {0}개", which wins.
    const struct {
        QString stored;
        QString english;
    } cases[] = {
        { QStringLiteral("발견 1.00k Hz (-3 dBFS) \u2014 EQ 가 꺼져 있어 컷 불가"),
          QStringLiteral("Found 1.00k Hz (-3 dBFS). EQ is off, cannot cut") },
        { QStringLiteral("복원 3개"), QStringLiteral("3 restored") },
        { QStringLiteral("복원 2개 · 사용자가 바꾼 항목은 그대로: Main LR EQ 밴드 3, 보컬 EQ 밴드 4"),
          QStringLiteral("2 restored · left as the user changed them: Main LR EQ band 3, 보컬 EQ band 4") },
        { QStringLiteral("켜짐 · 보컬"), QStringLiteral("On · 보컬") },
        { QStringLiteral("보컬"), QStringLiteral("보컬") },
    };
    for (const auto& c : cases) {
        // Checked before English is set. Stored lines are Korean already, so only their dashes
        // change here.
        EXPECT_EQ(L10n::detail::displayStored(c.stored, t), L10n::readable(c.stored)) << "Korean shows the stored line";
        InLanguage english(AppLanguage::english);
        EXPECT_EQ(L10n::detail::displayStored(c.stored, t), c.english) << c.stored.toStdString();
    }
}
