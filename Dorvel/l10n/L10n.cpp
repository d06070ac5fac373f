#include "l10n/L10n.h"

#include <QHash>

#include <atomic>

namespace {
std::atomic<L10n::Language> chosen { L10n::Language::korean };

// English texts by Korean source key.
const QHash<QString, QString>& english()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("{0} 답 {1} 보낸 {2} 전 {3} 줄 {4}"),
          QStringLiteral("{0} answered {1}, sent {2}, before {3}, run {4}") },
        { QStringLiteral("씬 불러오기"), QStringLiteral("Scene load") },
        { QStringLiteral("프리셋 불러오기"), QStringLiteral("Preset load") },
        { QStringLiteral("값 없음"), QStringLiteral("no value") },
    };
    return table;
}
} // namespace

L10n::Language L10n::language()
{
    return chosen.load();
}

void L10n::setLanguage(Language language)
{
    chosen.store(language);
}

QString L10n::fill(const QString& pattern, const QStringList& args)
{
    QString out;
    out.reserve(pattern.size() + 16);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('{')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('}'), i + 1);
            if (close > i + 1 && close - i <= 4) {
                bool ok = false;
                const int n = QStringView(pattern).mid(i + 1, close - i - 1).toInt(&ok);
                if (ok && n >= 0 && n < args.size()) {
                    out += args[n];
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

QString L10n::text(const QString& source)
{
    if (language() == Language::english) {
        const auto it = english().constFind(source);
        if (it != english().constEnd())
            return *it;
    }
    return source;
}

QString L10n::text(const TranslationText& t)
{
    return fill(text(t.key), t.args);
}
