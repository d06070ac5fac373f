#pragma once

#include "link/MixerInfo.h"
#include "osc/OSC.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

// The ".dorvel" state file: one JSON object holding a whole mix.
//
//   "format"          "dorvel-state"
//   "version"         1
//   "savedAt"         UTC, "yyyy-MM-ddTHH:mm:ssZ"
//   "mixer"           {"name", "model", "firmware"} of the console, or {}
//   "values"          address → {"t": "f"|"i"|"s", "v": value}
//   "channelAliases"  the app-side strip names (X32 family only)
//
// Written pretty-printed with the keys of every object in ascending order, so
// two saves of one mix differ only in "savedAt". Readers ignore members they
// do not know.
namespace StateFileFormat {

inline const QString format = QStringLiteral("dorvel-state");
constexpr int64_t version = 1;
constexpr QLatin1String extension { "dorvel" };
// Files above this size are refused before they are read: a whole X32 mix
// takes well under a megabyte.
constexpr qint64 maximumBytes = 4 * 1024 * 1024;

// The record of one value; none for a blob or a float that is not finite.
// Floats are widened to doubles, so the 32-bit value is kept exactly.
std::optional<QJsonObject> record(const OSC::Arg& value);

// The document around the value records (aliases left to the caller).
QJsonObject document(const QJsonObject& mixer, const QJsonObject& values, const QDateTime& savedAt);
// Pretty-printed UTF-8 with sorted keys at every level.
QByteArray serialise(const QJsonObject& document);

// A console's own name, model or firmware text is short, and the link cuts
// what a console reports to this length; a longer one is a damaged file.
constexpr qsizetype maximumIdentityChars = MixerInfo::maximumTextChars;

// What a reader makes of a file's bytes.
struct Read {
    enum class Outcome {
        notState,     // not a state file this program can read: see `reason`
        newer,        // written by a newer program
        unknownModel, // no console model, but it holds X32-family values
        ok,
    };
    // Why a file is not a state file.
    enum class Reason {
        none,
        missing,         // nothing at the path
        notRegular,      // a folder, FIFO, device or socket
        tooLarge,        // over maximumBytes
        unreadable,      // no permission or a read error
        damaged,         // not JSON, or not one JSON object
        otherFormat,     // JSON, but not "dorvel-state" with a "values" object
        identityTooLong, // a "mixer" text over maximumIdentityChars
    };
    Outcome outcome = Outcome::notState;
    Reason reason = Reason::damaged;
    QJsonObject document;    // the parsed object when ok or newer
    int64_t fileVersion = 1; // the version that made it newer
};
// The reading contract: a JSON object whose "format" is "dorvel-state" and
// whose "values" is an object; an integer "version" above 1 is newer. A file
// without a "mixer" "model" reads as an X Air file, so one holding values
// only the X32 family has is refused rather than misread.
Read read(const QByteArray& bytes);
// Reads a file: only an ordinary file of at most maximumBytes; a FIFO or a
// device is refused without waiting on it.
Read readFile(const QString& path);

// One translated sentence saying why a file is not a state file (notState).
QString reasonText(Read::Reason reason);

// Top-level members this program neither reads nor writes; a save over the
// file drops them.
int unknownMembers(const QJsonObject& document);

// The "model" text of the document's "mixer" object, when both are there.
std::optional<QString> fileModel(const QJsonObject& document);

// "<base>-yyyyMMdd-HHmm.dorvel" from the console or document name; control
// and format characters dropped, path separators turned into "-", leading
// dots removed; `fallback` when nothing is left.
QString proposedName(const QString& base, const QString& fallback, const QDateTime& localNow);

} // namespace StateFileFormat
