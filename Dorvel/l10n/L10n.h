#pragma once

#include "l10n/AppLanguage.h"
#include "l10n/TranslationText.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Run-time translation of the Korean source texts. Every visible text passes
// through here: in English the Korean text is replaced from the English
// table (":/dorvel/localization/en.json", Korean key to English text), and in
// both languages texts written with dash separators are normalised.
//
// The tables are built once, on first use. The language is read from
// LanguageSettings::shared() at every call (an observed read on the GUI
// thread), so a view painted in an observation scope redraws when it
// changes.
namespace L10n {

using Language = AppLanguage;

// The current language (observed read) and a shortcut for setting it.
AppLanguage language();
void setLanguage(AppLanguage language);

// A text the program spells out, translated, normalised, values filled in.
// Only the direct table lookup takes part (no template rules).
QString text(const TranslationText& text);
// The same with the values converted by TranslationText::argument:
//     L10n::text(QStringLiteral("채널 {0}"), 3)
template<class A0, class... A>
QString text(const QString& key, const A0& first, const A&... rest)
{
    return text(TranslationText { key,
                                  QStringList { TranslationText::argument(first), TranslationText::argument(rest)... } });
}

// A text built at run time or stored (a name, a table value, a message put
// together elsewhere), translated in either direction: Korean to English by
// the table, then by the template rules; English to Korean by the reverse
// table, then by the rules. A text without Hangul and without an entry is
// only normalised.
QString display(const QString& text);

// A text the program keeps in Korean whatever the language shown (a log
// line, a reason, a status), in the current language: `display`, and in
// English each value a template rule captured that still holds Hangul is
// translated the same way in turn (a reason inside a log line, the places
// listed after a count). Names the table does not know stay as stored.
QString displayStored(const QString& text);

// The source-language (Korean) form of a text the program made in either
// language: a text that holds Hangul is taken as made in Korean; another is
// looked up in the reverse table, then the reverse rules. A text kept to be
// shown later (a failure line) is kept in this form and shown through
// `displayStored`, so it follows the language of the moment.
QString source(const QString& text);

// Keeps a text set once on a widget in the current language: `apply` runs
// now and again after every language change, as long as `owner` lives.
// For texts set outside a view's observed refresh (tooltips and captions
// given at construction).
void follow(QObject* owner, std::function<void()> apply);

// Dash normalisation alone: a lone "—", "–" or "ㅡ" reads as waiting ("대기"
// / "Wait"); parts joined by an em dash or "ㅡ" (or a spaced en dash) read
// as two sentences; "(–)", "(—)", "(ㅡ)" vanish. Cached (512 texts).
QString readable(const QString& text);

// Fills each {n} with args[n]. An unresolvable placeholder (no closing
// brace, empty, not a decimal integer, out of range) stays as written.
QString render(const QString& pattern, const QStringList& args);
// Older name of render.
inline QString fill(const QString& pattern, const QStringList& args)
{
    return render(pattern, args);
}

// One template rule: a whole-text pattern capturing the variable parts, the
// target template with brace placeholders, and for each capture group (group
// 1 first) the argument number it fills.
struct Rule {
    QRegularExpression regex;
    QString format;
    QList<int> indices;
};

// An English table with everything built from it: the reverse table and
// the rules of both directions.
struct Tables {
    QHash<QString, QString> english;
    QHash<QString, QString> korean;
    std::vector<Rule> englishRules;
    std::vector<Rule> koreanRules;
    // Korean to English, the key with the most fixed wording first: stored
    // texts are matched against these, so that "복원 {0}개" wins over a
    // longer but vaguer "{0} {1}개".
    std::vector<Rule> storedRules;

    static Tables from(QHash<QString, QString> english);
};

// The tables of the shipped English table, built on first use.
const Tables& tables();

// The building blocks, open for tests over tables of their own.
namespace detail {
    // The table in an English-table file; empty unless the data is one JSON
    // object whose members are all strings.
    QHash<QString, QString> parseTable(const QByteArray& json);
    // English text to Korean key; of several keys with one English text the
    // smallest (code-point order after canonical normalisation) wins.
    QHash<QString, QString> reverseTable(const QHash<QString, QString>& english);
    // The rules of a table, longest Korean key first (ties by key, so the
    // order never changes between runs). Korean to English, or the reverse.
    std::vector<Rule> rules(const QHash<QString, QString>& english, bool reverse);
    // Korean to English, by the length of the key without its placeholders.
    std::vector<Rule> rulesByWording(const QHash<QString, QString>& english);
    // The first matching rule's format with the captured texts filled in,
    // else the text normalised.
    // `part`, when given, rewrites each captured value before it is filled in.
    QString apply(const QString& text, const std::vector<Rule>& rules,
                  const std::function<QString(const QString&)>& part = {});
    // text and display over the given tables, in the current language.
    QString text(const TranslationText& text, const Tables& tables);
    QString display(const QString& text, const Tables& tables);
    QString displayStored(const QString& text, const Tables& tables);
    QString source(const QString& text, const Tables& tables);
} // namespace detail

} // namespace L10n
