/*
 * Turns the process environment into typed settings for a harness run and decides whether the run
 * may start. The variables are copied once, and the readers work on that copy, so later changes to
 * the environment go unnoticed. Reading is lenient: an unusable number counts as absent and an
 * unknown list piece is dropped. `refusal` is the strict step: it reports the first bad value as a
 * printable line, and because it also creates the output folders it has a side effect on disk.
 */
#include "harness/HarnessEnv.h"

#include "l10n/AppLanguage.h"
#include "shell/MainWindow.h"

#include <QDir>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <algorithm>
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
    // Without this option "1,600" would read as 1600; with it the text is no number.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    // "inf" and "nan" convert successfully, so finiteness needs its own test; the range checks in
    // `refusal` rely on it.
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
    // An unset variable reads as an empty text and gives an empty list, the same as one set to
    // nothing; only `has` tells the two apart.
    return text(name).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QSizeF HarnessEnv::contentSize() const
{
    const std::optional<double> w = number("DORVEL_W");
    const std::optional<double> h = number("DORVEL_H");
    // Each side falls back separately: a width of 1280 with a height of "0" gives 1280 × 980.
    // Upper limits are not applied here but in `refusal`.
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

namespace {

// Example: "SNAPSHOT-REFUSED DORVEL_RACKAUDIT_SCALE=5: takes a number above 0 up to 4".
QString line(const char* name, const QString& value, const QString& why)
{
    return QStringLiteral("SNAPSHOT-REFUSED ") + QLatin1String(name) + QLatin1Char('=') + value
        + QStringLiteral(": ") + why;
}

// Why pictures cannot land in the folder; none when they can.
std::optional<QString> unwritableFolder(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("empty; name the folder the files go to");
    // `mkpath` also succeeds when the folder already exists, so only a real failure ends here.
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder cannot be created");
    // The X's are replaced to form an unused name and the file is removed when `probe` goes out of
    // scope, so the test overwrites nothing and leaves no file behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".dorvel-probe-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("the folder cannot be written (") + probe.errorString() + QLatin1Char(')');
    return std::nullopt;
}

} // namespace

std::optional<QString> HarnessEnv::refusal() const
{
    for (const char* name : { "DORVEL_SNAPSHOT", "DORVEL_RACKAUDIT" }) {
        if (!has(name))
            continue;
        if (const std::optional<QString> why = unwritableFolder(text(name)))
            return line(name, text(name), *why);
    }
    // A number out of range; a value that is no number falls back to the
    // variable's default instead.
    const struct {
        const char* name;
        double lo;
        bool loIncluded;
        double hi;
    } ranges[] = {
        // Below the main window's minimum the pages are drawn in a window
        // no user can have.
        { "DORVEL_W", MainWindow::minimumWidth, true, maximumSide },
        { "DORVEL_H", MainWindow::minimumHeight, true, maximumSide },
        { "DORVEL_RACKAUDIT_SCALE", 0, false, maximumScale },
        { "DORVEL_RACKAUDIT_H", minimumRackHeight, true, maximumRackHeight },
    };
    for (const auto& r : ranges) {
        const std::optional<double> v = number(r.name);
        // Absent and unreadable numbers pass. For the scale, whose lower bound is excluded, 0 is
        // refused while 0.5 and 4 pass; a height of exactly 10 passes because its bound is
        // included.
        if (!v || ((r.loIncluded ? *v >= r.lo : *v > r.lo) && *v <= r.hi))
            continue;
        const QString range = (r.loIncluded ? QStringLiteral("from ") : QStringLiteral("above "))
            + QString::number(r.lo) + (r.loIncluded ? QStringLiteral(" to ") : QStringLiteral(" up to "))
            + QString::number(r.hi);
        return line(r.name, text(r.name), QStringLiteral("takes a number ") + range);
    }
    // Pieces that name no tier are dropped; a list left with none draws nothing.
    if (has("DORVEL_RACKAUDIT_TAGS")) {
        const QStringList known { QStringLiteral("lo"), QStringLiteral("mid"), QStringLiteral("hi") };
        const QStringList tags = list("DORVEL_RACKAUDIT_TAGS");
        // One known tier is enough: "lo,xyz" passes, "xyz" does not. Pieces match exactly, so "
        // lo" does not count, and an empty list is refused because `none_of` is true for it.
        if (std::ranges::none_of(tags, [&](const QString& tag) { return known.contains(tag); }))
            return line("DORVEL_RACKAUDIT_TAGS", text("DORVEL_RACKAUDIT_TAGS"), QStringLiteral("names no tier; take lo, mid, hi"));
    }
    if (has("DORVEL_LANGUAGE") && !appLanguageFromRaw(text("DORVEL_LANGUAGE")))
        return line("DORVEL_LANGUAGE", text("DORVEL_LANGUAGE"), QStringLiteral("no language of the program; take ko or en"));
    return std::nullopt;
}
