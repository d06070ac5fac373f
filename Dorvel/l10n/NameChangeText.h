#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the one name rule did to a name that came from an AI tool or a file,
// told in the language of the moment: the caller that writes the changed
// name says so, rather than reporting it as given.
namespace NameChangeText {

// The kinds of character the rule takes out of `given`, in words ("제어
// 문자 ESC, BEL 뺌"); none when the rule keeps the text as it is.
std::optional<QString> taken(const QString& given);

// The note an AI tool receives when the rule changed its name: why, and the
// name that is written (quoted, so spaces at its ends show). None when the
// rule kept the name.
std::optional<QString> forTool(const QString& given, const QString& written);

// A name of a file as stored and as it is used.
struct Changed {
    QString address;
    QString stored;
    QString used;
    friend bool operator==(const Changed&, const Changed&) = default;
};

// The lines a file's load shows for its changed names: a heading, then one
// line each with the name's strip (or address), the stored name with the
// characters taken out spelled ("⟨ESC⟩", "⟨U+2028⟩") and the name used.
// Every name is listed: the dialog that shows a long list scrolls. Empty
// without changed names.
QStringList lines(const std::vector<Changed>& changed);

// A name of a file that the console cannot store, left out of the load.
struct Refused {
    QString address;
    QString name; // as the load would have written it
    QString why;  // the reason, in the source language (ConsoleName::refusal)
    friend bool operator==(const Refused&, const Refused&) = default;
};

// The lines a file's load shows for the names it leaves out: a heading,
// then one line each with the name's strip (or address), the name and why
// the console cannot store it, in the language of the moment. Empty
// without refused names.
QStringList refusedLines(const std::vector<Refused>& refused);

} // namespace NameChangeText
