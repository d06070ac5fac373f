/*
 * Turns Korean source texts into the interface language and back. The shipped JSON table is read
 * once into Tables, which holds exact lookups both ways and regex rules for texts whose
 * placeholders are already filled in. An exact lookup is tried first, then the first matching
 * rule, whose captured values go into the target format through render. Shown wording also passes
 * through readable, which rewrites dashes before values are inserted. The language is asked for at
 * the time of a call, so a text kept on screen has to be renewed through follow.
 */
#include "l10n/L10n.h"

#include "console/Human.h"
#include "l10n/LanguageSettings.h"

#include <QCache>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString englishResource = QStringLiteral(":/dorvel/localization/en.json");

// A placeholder number above this gives no rule: no real text has that many
// values, and the argument list is sized by the largest number.
constexpr qint64 largestPlaceholder = 999;

// Texts compare in code-point order after canonical normalisation. QString's
// own order is by UTF-16 unit, which differs above the surrogate range.
bool codePointLess(const QString& a, const QString& b)
{
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

bool hasHangulSyllable(const QString& text)
{
    // The range covers composed syllables and leaves out single letters such as U+3161, which
    // readable treats as a dash.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

bool isEnglish()
{
    return L10n::language() == AppLanguage::english;
}

const QRegularExpression& placeholderPattern()
{
    // Group 1 takes part only for the {0} form, so hasCaptured(1) tells it from printf forms such
    // as %@ or %.1f. Qt's own %1 does not match and stays literal text.
    static const QRegularExpression pattern(QStringLiteral("\\{([0-9]+)\\}|%(?:\\.[0-9]+)?[@dfiu]"));
    return pattern;
}

// Capture group g of the pattern belongs to argument indices[g - 1]. When usable is false a
// placeholder number was out of range and no rule may be made.
struct Parts {
    QString pattern;
    QList<int> indices;
    bool usable = true;
};

// A source text as a whole-text pattern with a lazy capture per placeholder.
Parts parts(const QString& text)
{
    Parts out;
    // The anchors \A and \z make the pattern cover the whole text. Without the end anchor a lazy
    // capture at the end would match nothing.
    out.pattern = QStringLiteral("\\A");
    qsizetype at = 0;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out.pattern += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
        out.pattern += QStringLiteral("(.*?)");
        if (m.hasCaptured(1)) {
            bool ok = false;
            const qint64 n = m.capturedView(1).toLongLong(&ok);
            if (!ok || n > largestPlaceholder)
                out.usable = false;
            // The cap keeps the narrowing to int in range; the rule itself is dropped later
            // through usable.
            out.indices.append(int(std::min(n, largestPlaceholder)));
        } else {
            // A printf placeholder has no number and takes its place in the list, so "%d / %@"
            // gets 0 and 1, the same numbers normalized gives such a text.
            out.indices.append(int(out.indices.size()));
        }
        at = m.capturedEnd();
    }
    out.pattern += QRegularExpression::escape(text.mid(at));
    out.pattern += QStringLiteral("\\z");
    return out;
}

// A target text as a format: printf-style placeholders become {0}, {1}, ...
// counted among themselves; everything else is copied.
QString normalized(const QString& text)
{
    QString out;
    qsizetype at = 0;
    int printfCount = 0;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        // Numbered placeholders are copied unchanged, while "%d: %@" becomes "{0}: {1}", so render
        // has one form to fill.
        if (m.hasCaptured(1))
            out += m.captured(0);
        else
            out += QLatin1Char('{') + QString::number(printfCount++) + QLatin1Char('}');
        at = m.capturedEnd();
    }
    out += text.mid(at);
    return out;
}

// QCache does no locking, and even a lookup changes its order of use, so the mutex must be held
// for both reading and inserting. Entries have the default cost of 1, which makes 512 the number
// of texts kept.
struct ReadableCache {
    QMutex mutex;
    QCache<QString, QString> texts { 512 };
};

ReadableCache& readableCache()
{
    static ReadableCache cache;
    return cache;
}

// An optionally signed decimal integer, digits only; none on overflow.
std::optional<qsizetype> placeholderNumber(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Stopping at 214748363 before the next digit keeps the result within 32 bits; the largest
        // number accepted is 2147483639.
        if (value > (std::numeric_limits<qint32>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return negative ? -value : value;
}

} // namespace

AppLanguage L10n::language()
{
    return LanguageSettings::shared().language();
}

void L10n::setLanguage(AppLanguage language)
{
    LanguageSettings::shared().setLanguage(language);
}

QHash<QString, QString> L10n::detail::parseTable(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonObject object = doc.object();
    QHash<QString, QString> table;
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is not a string rejects the whole table, so a malformed file never gives
        // a partly translated interface.
        if (!it.value().isString())
            return {};
        table.insert(it.key(), it.value().toString());
    }
    return table;
}

QHash<QString, QString> L10n::detail::reverseTable(const QHash<QString, QString>& english)
{
    QStringList keys = english.keys();
    // Several Korean keys can share one English text, and the first in this order wins. Hash order
    // may change between runs, so without the sort the way back could change too.
    std::sort(keys.begin(), keys.end(), codePointLess);
    QHash<QString, QString> reverse;
    reverse.reserve(keys.size());
    for (const QString& key : keys) {
        const QString& target = english[key];
        if (!reverse.contains(target))
            reverse.insert(target, key);
    }
    return reverse;
}

namespace {

// Makes the matching rules for one direction. The order follows the Korean key even when reverse
// makes the English text the pattern. With byWording the placeholders are left out of the length,
// so "{0} 채널" counts 3 and not 6, and rules with more fixed wording come first.
std::vector<L10n::Rule> buildRules(const QHash<QString, QString>& english, bool reverse, bool byWording)
{
    struct Entry {
        QString key;
        QString value;
        qsizetype length;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(english.size()));
    for (auto it = english.begin(); it != english.end(); ++it) {
        QString measured = it.key();
        if (byWording)
            measured.remove(placeholderPattern());
        entries.push_back({ it.key(), it.value(), Human::graphemeCount(measured) });
    }
    // Longest Korean key first; equal lengths by key so that the winner of
    // two matching rules is the same on every run.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.length != b.length)
            return a.length > b.length;
        return codePointLess(a.key, b.key);
    });

    std::vector<L10n::Rule> out;
    for (const Entry& e : entries) {
        const QString& source = reverse ? e.value : e.key;
        const QString& target = reverse ? e.key : e.value;
        const Parts p = parts(source);
        // Texts without placeholders are served by the exact lookups. Skipping them also
        // guarantees that indices is not empty, which apply needs to find its largest element.
        if (p.indices.isEmpty() || !p.usable)
            continue;
        // The option lets a captured value contain line breaks.
        QRegularExpression regex(p.pattern, QRegularExpression::DotMatchesEverythingOption);
        if (!regex.isValid())
            continue;
        regex.optimize();
        out.push_back({ std::move(regex), normalized(target), p.indices });
    }
    return out;
}

} // namespace

std::vector<L10n::Rule> L10n::detail::rules(const QHash<QString, QString>& english, bool reverse)
{
    return buildRules(english, reverse, false);
}

std::vector<L10n::Rule> L10n::detail::rulesByWording(const QHash<QString, QString>& english)
{
    return buildRules(english, false, true);
}

// The first rule that matches wins, so the order of the list decides between a specific rule and a
// general one. With no match the text comes back through readable. When part is given, captured
// values go through it first, which is how displayStored translates nested texts.
QString L10n::detail::apply(const QString& text, const std::vector<Rule>& rules,
                            const std::function<QString(const QString&)>& part)
{
    for (const Rule& rule : rules) {
        const QRegularExpressionMatch m = rule.regex.match(text);
        if (!m.hasMatch())
            continue;
        const int largest = *std::max_element(rule.indices.begin(), rule.indices.end());
        // The list is sized by the largest number, so indices 2 and 0 give three arguments with
        // number 1 left empty. If a number occurs twice, the later capture replaces the earlier.
        QStringList args(largest + 1);
        for (int g = 1; g <= rule.indices.size(); ++g)
            args[rule.indices[g - 1]] = part ? part(m.captured(g)) : m.captured(g);
        // readable runs on the format before the values go in, so dashes inside a captured value
        // are not touched by this step.
        return render(readable(rule.format), args);
    }
    return readable(text);
}

L10n::Tables L10n::Tables::from(QHash<QString, QString> english)
{
    Tables t;
    t.korean = detail::reverseTable(english);
    t.englishRules = detail::rules(english, false);
    t.koreanRules = detail::rules(english, true);
    t.storedRules = detail::rulesByWording(english);
    // The move comes last because the four tables above are built from this one.
    t.english = std::move(english);
    return t;
}

const L10n::Tables& L10n::tables()
{
    // Loaded on first use and kept for the whole run. If the resource cannot be opened all tables
    // are empty, and lookups fall back to the text they were given.
    static const Tables shipped = [] {
        QFile file(englishResource);
        if (!file.open(QIODevice::ReadOnly))
            return Tables();
        return Tables::from(detail::parseTable(file.readAll()));
    }();
    return shipped;
}

QString L10n::detail::text(const TranslationText& t, const Tables& tables)
{
    const QString* pattern = &t.key;
    if (isEnglish()) {
        // A count of one takes the table's singular entry: the source text
        // written with that count as "1개".
        const QChar counterWord(0xAC1C); // the counter after a count: "{0}개"
        // With one argument "1", the key "{0}개 채널" is looked up as "1개 채널". If the table has no
        // such entry the ordinary key is tried, and after that the Korean key itself serves as the
        // pattern.
        QString one = t.key;
        bool counted = false;
        for (qsizetype k = 0; k < t.args.size(); ++k) {
            const QString counter = QLatin1Char('{') + QString::number(k) + QLatin1Char('}') + counterWord;
            if (t.args[k] == QLatin1String("1") && one.contains(counter)) {
                one.replace(counter, QLatin1Char('1') + QString(counterWord));
                counted = true;
            }
        }
        auto it = counted ? tables.english.constFind(one) : tables.english.constEnd();
        if (it == tables.english.constEnd())
            it = tables.english.constFind(t.key);
        if (it != tables.english.constEnd())
            pattern = &*it;
    }
    return render(readable(*pattern), t.args);
}

QString L10n::detail::display(const QString& s, const Tables& tables)
{
    if (!isEnglish()) {
        // A text that is already a Korean key must be caught here, before the reverse rules could
        // take it for filled-in English.
        if (tables.english.contains(s))
            return readable(s);
        const auto it = tables.korean.constFind(s);
        if (it != tables.korean.constEnd())
            return readable(*it);
        return apply(s, tables.koreanRules);
    }
    const auto it = tables.english.constFind(s);
    if (it != tables.english.constEnd())
        return readable(*it);
    // A text without Hangul counts as English already, so the rules are not run on it.
    if (hasHangulSyllable(s))
        return apply(s, tables.englishRules);
    return readable(s);
}

QString L10n::detail::displayStored(const QString& s, const Tables& tables)
{
    if (!isEnglish())
        return display(s, tables);
    // A captured value can itself be a stored text; a few levels are all
    // any log line nests.
    std::function<QString(const QString&, int)> translate = [&](const QString& text, int depth) -> QString {
        // The function calls itself through apply for the captured values, and an exact entry is
        // tried before the rules at every level.
        const auto it = tables.english.constFind(text);
        if (it != tables.english.constEnd())
            return readable(*it);
        if (!hasHangulSyllable(text))
            return readable(text);
        // At depth 4 the captured values go in as they are, which bounds the recursion even if a
        // rule captures nearly the whole text.
        if (depth >= 4)
            return apply(text, tables.storedRules);
        return apply(text, tables.storedRules, [&](const QString& part) { return translate(part, depth + 1); });
    };
    return translate(s, 0);
}

QString L10n::detail::source(const QString& s, const Tables& tables)
{
    if (hasHangulSyllable(s) || tables.english.contains(s))
        return s;
    const auto it = tables.korean.constFind(s);
    if (it != tables.korean.constEnd())
        return *it;
    // Where no rule matched, apply has still passed the text through readable, so the result is
    // kept only if it holds Hangul; otherwise the untouched s is returned.
    const QString korean = apply(s, tables.koreanRules);
    // A text no rule reads (a tool's own words) stays as it came.
    return hasHangulSyllable(korean) ? korean : s;
}

QString L10n::source(const QString& s)
{
    return detail::source(s, tables());
}

QString L10n::displayStored(const QString& s)
{
    return detail::displayStored(s, tables());
}

void L10n::follow(QObject* owner, std::function<void()> apply)
{
    // The first call sets the text at once and must come before the function is moved into the
    // connection. With owner as the context the connection ends when owner is destroyed, so apply
    // may refer to it.
    apply();
    QObject::connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, owner,
                     [apply = std::move(apply)] { apply(); });
}

QString L10n::text(const TranslationText& t)
{
    return detail::text(t, tables());
}

QString L10n::display(const QString& s)
{
    return detail::display(s, tables());
}

QString L10n::readable(const QString& s)
{
    static const QString emDash = QStringLiteral("\u2014");
    static const QString enDash = QStringLiteral("\u2013");
    static const QString hangulEu = QStringLiteral("\u3161");
    // A lone dash has to be handled before the replacement below, which would turn it into ". ".
    if (s == emDash || s == enDash || s == hangulEu)
        return isEnglish() ? QStringLiteral("Wait") : QStringLiteral("대기");

    static const QString spacedEnDash = QStringLiteral(" \u2013 ");
    static const QString enDashInParens = QStringLiteral("(\u2013)");
    // Most dash forms need work, but an en dash without spaces, as in "1–32", is a range and
    // stays. Texts with nothing to replace leave here without taking the lock.
    if (!s.contains(emDash) && !s.contains(hangulEu) && !s.contains(spacedEnDash) && !s.contains(enDashInParens))
        return s;

    // In English the word after a new full stop starts a sentence; the
    // cache keeps the two languages apart.
    const bool english = isEnglish();
    const QString cacheKey = (english ? QStringLiteral("en:") : QStringLiteral("ko:")) + s;
    ReadableCache& cache = readableCache();
    {
        // The hit is copied while the lock is held, because an insert from another thread could
        // evict and delete it. The lock ends with this block, so the regex work below does not
        // hold up other threads.
        QMutexLocker lock(&cache.mutex);
        if (const QString* hit = cache.texts.object(cacheKey))
            return *hit;
    }
    static const QRegularExpression dashRun(QStringLiteral("[ \\t]*[\u2014\u3161]+[ \\t]*| \u2013 "));
    QString in = s;
    // Bracketed dashes are removed first; otherwise "(—)" would end up as "(. )".
    in.remove(enDashInParens);
    in.remove(QStringLiteral("(\u2014)"));
    in.remove(QStringLiteral("(\u3161)"));
    QString out;
    out.reserve(in.size());
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = dashRun.globalMatch(in);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        out += QStringView(in).mid(from, m.capturedStart() - from);
        out += QStringLiteral(". ");
        from = m.capturedEnd();
        // In English "Off — muted" becomes "Off. Muted". Only one UTF-16 unit is replaced by
        // another, so the offsets of the remaining matches still fit.
        if (english && from < in.size() && in[from].isLower())
            in[from] = in[from].toUpper();
    }
    out += QStringView(in).mid(from);
    QMutexLocker lock(&cache.mutex);
    // The cache owns the new string and may delete it on a later insert, so the local copy is what
    // is returned.
    cache.texts.insert(cacheKey, new QString(out));
    return out;
}

QString L10n::render(const QString& pattern, const QStringList& args)
{
    if (pattern.isEmpty())
        return {};
    QString out;
    out.reserve(pattern.size() + 16);
    // The pattern is read once from left to right and inserted values are not scanned again, so an
    // argument that itself contains "{1}" is shown literally.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('{')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('}'), i + 1);
            if (close > i + 1) {
                const auto n = placeholderNumber(QStringView(pattern).mid(i + 1, close - i - 1));
                // A number that is negative or has no argument leaves the placeholder as written:
                // "{5}" with two arguments stays "{5}".
                if (n && *n >= 0 && *n < args.size()) {
                    out += args[*n];
                    // The loop's own increment then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}
