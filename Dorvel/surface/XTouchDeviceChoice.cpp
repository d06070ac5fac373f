/*
 * Turns the chosen device into the text a list shows and back, and finds it again among the
 * devices present. Both listed() forms give the same numbering, which fromListed() needs to match
 * a text by its position. pick() compares the devices' own names first and falls back step by
 * step.
 */
#include "surface/XTouchDeviceChoice.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

QString XTouchDeviceChoice::listed() const
{
    return place <= 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(place);
}

QStringList XTouchDeviceChoice::listed(const QStringList& names)
{
    QStringList out;
    QHash<QString, int> seen;
    for (const QString& n : names)
        out << XTouchDeviceChoice { n, ++seen[n] }.listed();
    return out;
}

XTouchDeviceChoice XTouchDeviceChoice::fromListed(const QString& text, const QStringList& names)
{
    const QStringList shown = listed(names);
    if (const qsizetype at = shown.indexOf(text); at >= 0) {
        // Counts equal names before the match: for "A", "B", "A" the text "A (2)" is at index 2,
        // one "A" precedes it, so the place is 2.
        const int place = int(std::count(names.begin(), names.begin() + at, names[at])) + 1;
        return { names[at], place };
    }
    static const QRegularExpression numbered(QStringLiteral("^(.+) \\((\\d{1,4})\\)$"));
    if (const QRegularExpressionMatch m = numbered.match(text); m.hasMatch()) {
        const int place = m.captured(2).toInt();
        // A text ending in "(1)" stays whole as a name, since listed() writes no number below 2.
        if (place >= 2)
            return { m.captured(1), place };
    }
    return { text, 1 };
}

std::optional<qsizetype> XTouchDeviceChoice::pick(const QStringList& names) const
{
    if (name.isEmpty())
        return std::nullopt;
    std::optional<qsizetype> first;
    int seen = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i] != name)
            continue;
        if (++seen == place)
            return i;
        if (!first)
            first = i;
    }
    if (first)
        return first;
    if (place >= 2) {
        if (const qsizetype at = names.indexOf(listed()); at >= 0)
            return at;
    }
    return std::nullopt;
}
