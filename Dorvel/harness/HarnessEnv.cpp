#include "harness/HarnessEnv.h"

#include <QLocale>
#include <QProcessEnvironment>

#include <cmath>

HarnessEnv HarnessEnv::process()
{
    QHash<QString, QString> values;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        values.insert(name, env.value(name));
    return HarnessEnv(std::move(values));
}

std::optional<double> HarnessEnv::number(const QString& text)
{
    // QLocale trims blanks itself: a text with one does not count.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> HarnessEnv::number(const char* name) const
{
    if (!has(name))
        return std::nullopt;
    return number(text(name));
}

QStringList HarnessEnv::list(const char* name) const
{
    return text(name).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QSizeF HarnessEnv::contentSize() const
{
    const std::optional<double> w = number("DORVEL_W");
    const std::optional<double> h = number("DORVEL_H");
    return QSizeF(w && *w > 0 ? *w : 1600, h && *h > 0 ? *h : 980);
}

std::vector<Page> HarnessEnv::pages() const
{
    std::vector<Page> pages;
    for (const QString& piece : list("DORVEL_PAGES")) {
        if (const std::optional<Page> page = Pages::fromRaw(piece))
            pages.push_back(*page);
    }
    return pages;
}

std::vector<MixerModel::Sheet> HarnessEnv::sheets() const
{
    std::vector<MixerModel::Sheet> sheets;
    for (const QString& piece : list("DORVEL_SHEETS")) {
        if (const std::optional<MixerModel::Sheet> sheet = MixerModel::sheetFromRaw(piece))
            sheets.push_back(*sheet);
    }
    return sheets;
}
