// The small services the model relies on: aliases, strip keys, pages, sheets,
// start routes and translation texts.
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "model/Page.h"
#include "model/StartupRoute.h"
#include "model/ChannelAliases.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {
// The result is an object value for whatever text comes in: QJsonDocument::object() gives an empty
// object when parsing fails or the root is no object. The nullopt and non-object inputs are
// therefore handed to read() directly at the end of the test below.
std::optional<QJsonValue> json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Model and mixer are fixed to valid values, so the outcome of isValid() depends on the names
// alone.
ChannelAliases x32Doc(QHash<QString, QString> names)
{
    ChannelAliases d;
    d.model = QStringLiteral("X32");
    d.mixer = QStringLiteral("Desk");
    d.names = std::move(names);
    return d;
}
} // namespace

TEST(ChannelAliases, ReadsOnlyCompleteValidDocuments)
{
    struct Case {
        const char* json;
        bool readable;
    };
    // The readable rows show that an empty mixer, empty names and an unknown extra key are
    // accepted. Each other row departs from a valid document in one point: the version's value or
    // type, the model, a missing mixer, a name that is no string, a channel outside 1 to 32, or a
    // malformed strip key.
    const Case cases[] = {
        { R"({"version":1,"model":"X32","mixer":"A","names":{"ch:1":"Kick"}})", true },
        { R"({"version":1,"model":"X32","mixer":"","names":{},"extra":3})", true },
        { R"({"version":2,"model":"X32","mixer":"A","names":{}})", false },
        { R"({"version":"1","model":"X32","mixer":"A","names":{}})", false },
        { R"({"version":1,"model":"XR18","mixer":"A","names":{}})", false },
        { R"({"version":1,"model":"nonsense","mixer":"A","names":{}})", false },
        { R"({"version":1,"model":"X32","names":{}})", false },
        { R"({"version":1,"model":"X32","mixer":"A","names":{"ch:1":3}})", false },
        { R"({"version":1,"model":"X32","mixer":"A","names":{"ch:33":"x"}})", false },
        { R"({"version":1,"model":"X32","mixer":"A","names":{"ch:0":"x"}})", false },
        { R"({"version":1,"model":"X32","mixer":"A","names":{"aux":"x"}})", false },
        { R"({"version":1,"model":"X32","mixer":"A","names":{"ch":"x"}})", false },
        { R"({"version":1,"model":"X32","mixer":"A","names":{"ch:1:2":"x"}})", false },
        { R"({"version":1,"model":"X32","mixer":"A","names":{"ch:x":"x"}})", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ChannelAliases::read(json(c.json)).has_value(), c.readable);
    }
    EXPECT_FALSE(ChannelAliases::read(std::nullopt));
    EXPECT_FALSE(ChannelAliases::read(QJsonValue(3)));
}

TEST(ChannelAliases, NamesAndCounts)
{
    // The limit counts characters, not UTF-8 bytes: these 120 bytes pass, while the 41 plain
    // letters on the next line fail with only 41 bytes.
    EXPECT_TRUE(ChannelAliases::validName(QString(40, QChar(0xD55C)))); // 40 Korean syllables, 120 bytes
    EXPECT_FALSE(ChannelAliases::validName(QString(41, QLatin1Char('a'))));
    EXPECT_FALSE(ChannelAliases::validName(QString()));
    // Line breaks, a tab and invisible direction controls would break or reorder a one-line label.
    // Each follows a plain "a", so the refusal comes from that character and not from the
    // empty-name rule.
    for (const char16_t bad : { u'\n', u'\t', u'\u0085', u'\u202E', u'\u2066', u'\u200F', u'\u2028' }) {
        SCOPED_TRACE(int(bad));
        EXPECT_FALSE(ChannelAliases::validName(QStringLiteral("a") + QChar(bad)));
    }
    // Joiners, variation selectors, tag characters and soft hyphens belong
    // to real names.
    for (const QString& good : { QStringLiteral("👩\u200D🎤 Vox"), QStringLiteral("🏳\uFE0F\u200D🌈 Pride"),
                                QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"),
                                QStringLiteral("Soft\u00ADhyphen"), QStringLiteral("보컬") }) {
        SCOPED_TRACE(good.toStdString());
        EXPECT_TRUE(ChannelAliases::validName(good));
    }
    // A base letter with a combining mark is one character.
    EXPECT_TRUE(ChannelAliases::validName(QString(40, QLatin1Char('e')).replace(39, 1, QStringLiteral("e\u0301"))));

    // 128 entries (channel codes with leading zeros name the same strips).
    QHash<QString, QString> names;
    // Four paddings times 32 channels give 128 different keys, for example "ch:1", "ch:01",
    // "ch:001" and "ch:0001". 32 channels could not reach the limit without them.
    for (const char* pad : { "", "0", "00", "000" }) {
        for (int n = 1; n <= 32; ++n)
            names.insert(QStringLiteral("ch:") + QLatin1String(pad) + QString::number(n), QStringLiteral("x"));
    }
    ASSERT_EQ(names.size(), 128);
    EXPECT_TRUE(x32Doc(names).isValid());
    // A key that is not yet in the hash is needed here, as inserting an existing one would only
    // replace its value. This makes 129 entries.
    names.insert(QStringLiteral("bus:1"), QStringLiteral("x"));
    EXPECT_FALSE(x32Doc(names).isValid());

    const ChannelAliases doc = x32Doc({ { QStringLiteral("ch:1"), QStringLiteral("Kick") } });
    // An empty optional never equals a document, so this fails both when read() refuses the JSON
    // and when a field is lost on the way.
    EXPECT_EQ(ChannelAliases::read(doc.toJson()), doc);
}

TEST(PagesAndSheets, RawTexts)
{
    // Raw texts are matched with their case, here and for the sheets below.
    EXPECT_EQ(Pages::fromRaw(QStringLiteral("Mixer")), Page::mixer);
    EXPECT_FALSE(Pages::fromRaw(QStringLiteral("mixer")));
    // The count is pinned, so adding or removing a page means changing this number too. The loop
    // then checks that each page's raw text leads back to the same page.
    EXPECT_EQ(Pages::all().size(), 10u);
    for (Page p : Pages::all())
        EXPECT_EQ(Pages::fromRaw(Pages::rawValue(p)), p);
    EXPECT_EQ(Pages::symbol(Page::meter), QStringLiteral("chart.bar.fill"));
    EXPECT_EQ(MixerModel::sheetFromRaw(QStringLiteral("inOut")), MixerModel::Sheet::inOut);
    EXPECT_FALSE(MixerModel::sheetFromRaw(QStringLiteral("InOut")));
    EXPECT_EQ(StartupRoutes::fromRaw(QStringLiteral("idle")), StartupRoute::idle);
    EXPECT_FALSE(StartupRoutes::fromRaw(QStringLiteral("x")));
}

TEST(L10n, TranslationTextsFillTheirPlaceholders)
{
    // The Korean template is itself the lookup key, and the arguments travel apart from it, so the
    // same object can be rendered in either language.
    const TranslationText line { QStringLiteral("{0} 답 {1} 보낸 {2} 전 {3} 줄 {4}"),
                                 { QStringLiteral("/a"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("3"), QStringLiteral("4") } };
    L10n::setLanguage(L10n::Language::korean);
    EXPECT_EQ(L10n::text(line), QStringLiteral("/a 답 1 보낸 2 전 3 줄 4"));
    L10n::setLanguage(L10n::Language::english);
    EXPECT_EQ(L10n::text(line), QStringLiteral("/a answered 1, sent 2, before 3, run 4"));
    EXPECT_EQ(L10n::text(QStringLiteral("씬 불러오기")), QStringLiteral("Scene load"));
    // A text without a translation comes back unchanged instead of empty.
    EXPECT_EQ(L10n::text(QStringLiteral("없는 키")), QStringLiteral("없는 키"));
    // The language is shared by the whole process, so Korean is set again before the test ends.
    L10n::setLanguage(L10n::Language::korean);
    // Inserted text is not scanned again: {1} becomes "{0}" and stays so, {0} becomes "a", and {2}
    // has no argument and is left standing. Filling one placeholder after another over the whole
    // string could turn the first part into "a" as well.
    EXPECT_EQ(L10n::fill(QStringLiteral("{1}{0}{2}"), { QStringLiteral("a"), QStringLiteral("{0}") }),
              QStringLiteral("{0}a{2}"));
}
