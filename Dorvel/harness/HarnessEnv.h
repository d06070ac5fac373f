#pragma once

#include "model/MixerModel.h"
#include "model/Page.h"

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Exit codes of a harness run besides those its steps give (0 done, 2 no
// main window, 3 no console, 4 an offline file that cannot be opened, 5 an
// audit that failed).
namespace HarnessExit {
inline constexpr int refused = 6;        // a variable's value can only give nothing or harm
inline constexpr int nothingWritten = 7; // the run wrote none of its files
} // namespace HarnessExit

// The process environment as the harness reads it: copied once when a run
// starts, names to texts. A variable is set when its name is present,
// whatever its value (the empty text included); where a step needs a number
// the whole text must read as one, else the variable counts as absent.
class HarnessEnv {
public:
    HarnessEnv() = default;
    explicit HarnessEnv(QHash<QString, QString> values) : values_(std::move(values)) {}
    // The environment of this process, now.
    static HarnessEnv process();

    bool empty() const { return values_.isEmpty(); }
    bool has(const char* name) const { return values_.contains(QLatin1String(name)); }
    QString text(const char* name) const { return values_.value(QLatin1String(name)); }

    // The whole text as a finite C-locale floating-point number: no blank
    // before or after, no group separators, no trailing characters.
    std::optional<double> number(const char* name) const;
    static std::optional<double> number(const QString& text);
    // The text split at ",", empty pieces dropped, nothing trimmed.
    QStringList list(const char* name) const;

    // The largest window side and rack-art scale and height a run takes:
    // beyond them a picture costs gigabytes or cannot be painted at all.
    static constexpr double maximumSide = 8192;
    static constexpr double maximumScale = 4;
    static constexpr double minimumRackHeight = 10;
    static constexpr double maximumRackHeight = 1000;

    // One line naming the first harness variable whose value can only give
    // nothing or harm (an empty or unwritable output folder; a size, scale
    // or height out of range, a window below the main window's minimum
    // among them; a tier list naming no tier; a language the program does
    // not have); none when the run may start. A value that is no number
    // falls back to its default and is not refused. The output folders are
    // created to be tried.
    std::optional<QString> refusal() const;

    // The main window's content size: DORVEL_W × DORVEL_H, each 1600 × 980
    // when absent or not a positive number.
    QSizeF contentSize() const;

    // DORVEL_PAGES as pages, each piece an exact raw value; order and
    // repeats kept, other pieces dropped. Empty: no selection.
    std::vector<Page> pages() const;
    // DORVEL_SHEETS as sheets, by the same rule.
    std::vector<MixerModel::Sheet> sheets() const;

private:
    QHash<QString, QString> values_;
};
