// The shipped English table against the application's sources: every
// Korean text the application spells out has an English entry, and every
// entry belongs to a text some code uses.
#include "TestPaths.h"
#include "SourceTexts.h"

#include "l10n/L10n.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

// One place a literal stands in the sources. The multimaps hold one per occurrence, so a text
// written in three places has three of these under one key.
struct Use {
    QString file;
    int line;
};

// Literal texts of every source file under `folder`, by text.
void collect(const QString& folder, std::multimap<QString, Use>& all, std::multimap<QString, Use>& korean)
{
    QDirIterator it(folder, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The +1 also drops the slash after the root, leaving a path such as "Dorvel/...". This
        // needs a root without a trailing slash, which is how the test below joins its folders.
        const QString relative = path.mid(DORVEL_SOURCE_DIR.size() + 1);
        for (const SourceLiteral& literal : sourceLiterals(QString::fromUtf8(file.readAll()))) {
            // Literals marked as not translated still go into `all`. An English entry that only
            // such a literal uses therefore counts as used, while the literal itself asks for no
            // entry.
            all.emplace(literal.text, Use { relative, literal.line });
            if (hasHangul(literal.text) && !literal.notTranslated)
                korean.emplace(literal.text, Use { relative, literal.line });
        }
    }
}

// Lets the JSON writer do the escaping, so the result can be pasted into the table as a key. For 가
// the document is {"가":""}: mid(1) drops the opening brace and chopped(4) drops the colon, the two
// quotes of the empty value and the closing brace, leaving "가" with its quotes.
QString quoted(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject { { text, QString() } }).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(4);
}

// Collects forms such as {0}, %d, %@ and %.1f. Being a set, it ignores order and repeats: a
// translation may move a value or name it twice, but may not drop one or bring in a new one.
QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{[0-9]+\\}|%(?:\\.[0-9]+)?[@dfiu]"));
    QSet<QString> found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

} // namespace

TEST(SourceTexts, ReadsLiteralsAsTheCompilerDoes)
{
    // Each line sets one trap: quotes inside comments, a quote as a character literal, escaped
    // quotes, digit separators that look like character quotes, and neighbouring literals that
    // join into one text.
    const QString source = QStringLiteral(
        "// \"주석 안\" is a comment\n"
        "auto a = QStringLiteral(\"채널 {0}\");\n"
        "/* \"블록 주석\"\n   \"둘째 줄\" */ auto b = u\"앞\" \"뒤\";\n"
        "auto c = '\"'; auto d = \"따옴표 \\\" 하나\\n\";\n"
        "auto e = R\"x(날 \"문자열\")x\"; int f = 1'000'000;\n"
        "auto g = \"한국어\"; // not translated\n"
        "auto h = QStringLiteral(\"첫 줄 \"\n"
        "                        \"둘째 줄\");\n");
    std::vector<QString> texts;
    std::vector<int> lines;
    std::vector<bool> marked;
    for (const SourceLiteral& l : sourceLiterals(source)) {
        texts.push_back(l.text);
        lines.push_back(l.line);
        marked.push_back(l.notTranslated);
    }
    // The raw literal on the sixth line is missing here on purpose of the expectation: the scanner
    // has to step over it, inner quotes included, without reporting it or losing its place.
    EXPECT_EQ(texts, (std::vector<QString> { QStringLiteral("채널 {0}"), QStringLiteral("앞뒤"),
                                             QStringLiteral("따옴표 \" 하나\n"), QStringLiteral("한국어"),
                                             QStringLiteral("첫 줄 둘째 줄") }));
    EXPECT_EQ(lines, (std::vector<int> { 2, 4, 5, 7, 9 }));
    EXPECT_EQ(marked, (std::vector<bool> { false, false, false, true, false }));

    // One comment can mark a whole file written for the AI.
    for (const SourceLiteral& l : sourceLiterals(QStringLiteral("auto a = \"하나\";\n// Texts in this file are not translated.\n")))
        EXPECT_TRUE(l.notTranslated);
}

TEST(EnglishTable, CoversEveryKoreanTextOfTheApplicationAndNothingElse)
{
    const QHash<QString, QString>& english = L10n::tables().english;
    // The other tests of the shipped table only loop over its entries and would pass on an empty
    // one, so this is where a table that failed to load shows up.
    ASSERT_FALSE(english.isEmpty()) << "the English table resource is missing or broken";

    std::multimap<QString, Use> all;
    std::multimap<QString, Use> korean;
    std::multimap<QString, Use> libraryKorean; // the library's texts may be keys; they need not be
    collect(DORVEL_SOURCE_DIR + QStringLiteral("/Dorvel"), all, korean);
    collect(DORVEL_SOURCE_DIR + QStringLiteral("/XAirCore"), all, libraryKorean);
    ASSERT_FALSE(korean.empty()) << "no Korean texts found under " << DORVEL_SOURCE_DIR.toStdString();

    QString missing;
    // upper_bound jumps past all uses of the same text, so a missing text is listed once, with the
    // first place recorded for it.
    for (auto it = korean.begin(); it != korean.end(); it = korean.upper_bound(it->first)) {
        if (!english.contains(it->first))
            missing += QStringLiteral("  %1: \"\",   (%2:%3)\n").arg(quoted(it->first), it->second.file).arg(it->second.line);
    }
    EXPECT_TRUE(missing.isEmpty()) << "Korean texts without an English entry in Dorvel/resources/localization/en.json:\n"
                                   << missing.toStdString();

    // A singular entry ("…1개") serves the code's count text ("…{k}개").
    const auto usedAsCount = [&](const QString& key) {
        static const QRegularExpression one(QStringLiteral("1\uAC1C"));
        for (QRegularExpressionMatchIterator m = one.globalMatch(key); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            // The code may number its count with any digit, so {0} to {9} are tried in turn. The
            // key "저장 안 한 변경 1개" is accepted once "저장 안 한 변경 {0}개" is found among the literals.
            for (int k = 0; k < 10; ++k) {
                QString counted = key;
                // Replaces just the digit; the counter word after it stays. Each try starts from a
                // fresh copy of the key, so the match position remains valid.
                counted.replace(hit.capturedStart(), 1, QLatin1Char('{') + QString::number(k) + QLatin1Char('}'));
                if (all.find(counted) != all.end())
                    return true;
            }
        }
        return false;
    };
    QStringList unused;
    for (auto it = english.begin(); it != english.end(); ++it) {
        if (all.find(it.key()) == all.end() && !usedAsCount(it.key()))
            unused.append(QStringLiteral("  ") + quoted(it.key()));
    }
    // A hash hands out its entries in no fixed order; sorting keeps the failure message the same
    // from run to run.
    unused.sort();
    EXPECT_TRUE(unused.isEmpty()) << "English entries that no code uses (remove them from en.json):\n"
                                  << unused.join(QLatin1Char('\n')).toStdString();
}

TEST(EnglishTable, EntriesAreEnglishAndKeepTheirValues)
{
    const QHash<QString, QString>& english = L10n::tables().english;
    for (auto it = english.begin(); it != english.end(); ++it) {
        const std::string key = it.key().toStdString();
        EXPECT_FALSE(it.value().trimmed().isEmpty()) << key;
        EXPECT_FALSE(hasHangul(it.value())) << key << " still reads Korean";
        // Sets are compared, so "{1} of {0}" is a valid translation of a key that names {0} first.
        EXPECT_EQ(placeholders(it.key()), placeholders(it.value())) << key << " loses or adds a value";
    }
}

TEST(EnglishTable, EveryCountTextHasItsSingularEntry)
{
    // "{k}개" counts; English takes the entry written with "1개" for a count of one.
    const QHash<QString, QString>& english = L10n::tables().english;
    static const QRegularExpression count(QStringLiteral("\\{\\d+\\}\uAC1C"));
    QStringList missing;
    for (auto it = english.begin(); it != english.end(); ++it) {
        // Each count in a key is made singular by itself, the others keeping their placeholder. A
        // key with two counts thus needs two singular entries.
        for (QRegularExpressionMatchIterator m = count.globalMatch(it.key()); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            QString one = it.key();
            one.replace(hit.capturedStart(), hit.capturedLength(), QStringLiteral("1\uAC1C"));
            if (!english.contains(one))
                missing.append(QStringLiteral("  ") + quoted(one));
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "count texts without a singular English entry:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(EnglishTable, SwitchingTheLanguageRetitlesEveryText)
{
    const QHash<QString, QString>& english = L10n::tables().english;
    // Texts are asked for without values, so placeholders come back as written and both sides can
    // be compared directly. Each pass ends in Korean, which also leaves the language as the other
    // tests expect it.
    for (auto it = english.begin(); it != english.end(); ++it) {
        L10n::setLanguage(AppLanguage::english);
        EXPECT_EQ(L10n::text(it.key()), L10n::readable(it.value()));
        EXPECT_EQ(L10n::display(it.key()), L10n::readable(it.value()));
        L10n::setLanguage(AppLanguage::korean);
        EXPECT_EQ(L10n::text(it.key()), L10n::readable(it.key()));
    }
}
