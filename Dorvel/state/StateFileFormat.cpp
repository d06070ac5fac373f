/*
 * Defines the state file as JSON: builds and serialises documents, reads them back with a verdict,
 * and proposes file names. On reading, readFile() fetches the bytes under a size limit and read()
 * checks syntax, format, identity length, model and version in turn. Values are not screened here;
 * StateFile does that afterwards. reasonText() turns a refusal into a sentence for the user. The
 * functions share no changing state.
 */
#include "state/StateFileFormat.h"

#include "console/ConsoleName.h"
#include "console/ShownText.h"
#include "l10n/L10n.h"
#include "runtime/FileNameFit.h"
#include "runtime/RegularFile.h"
#include "state/StateFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <cmath>

namespace StateFileFormat {

namespace {

// QJsonObject keeps its keys in ascending order; rebuilding every level
// makes that hold for nested objects and arrays as well, whatever built them.
QJsonValue sorted(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            out.insert(it.key(), sorted(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(sorted(v));
        return out;
    }
    // Texts, numbers, booleans and null have no inner order and end the recursion.
    return value;
}

} // namespace

// The counterpart of StateFile::decode(), which knows the same three kinds "s", "i" and "f". No
// record means the value cannot be stored, and the caller has to skip it.
std::optional<QJsonObject> record(const OSC::Arg& value)
{
    switch (value.type()) {
    case OSC::Arg::Type::s:
        return QJsonObject { { QStringLiteral("t"), QStringLiteral("s") }, { QStringLiteral("v"), value.text() } };
    case OSC::Arg::Type::i:
        return QJsonObject { { QStringLiteral("t"), QStringLiteral("i") },
                             { QStringLiteral("v"), qint64(value.intValue()) } };
    case OSC::Arg::Type::f:
        // JSON has no way to write NaN or infinity. A finite float widens to double exactly, so
        // narrowing it on reading gives the same float back.
        if (!std::isfinite(value.floatValue()))
            return std::nullopt;
        return QJsonObject { { QStringLiteral("t"), QStringLiteral("f") },
                             { QStringLiteral("v"), double(value.floatValue()) } };
    case OSC::Arg::Type::b:
        return std::nullopt;
    }
    return std::nullopt;
}

QJsonObject document(const QJsonObject& mixer, const QJsonObject& values, const QDateTime& savedAt)
{
    QJsonObject doc;
    doc.insert(QStringLiteral("format"), format);
    doc.insert(QStringLiteral("version"), qint64(version));
    // Converted to UTC here, so a caller may pass a time in any zone.
    doc.insert(QStringLiteral("savedAt"), savedAt.toUTC().toString(Qt::ISODate));
    doc.insert(QStringLiteral("mixer"), mixer);
    doc.insert(QStringLiteral("values"), values);
    return doc;
}

// Equal documents give equal bytes, whatever order their members were inserted in.
QByteArray serialise(const QJsonObject& document)
{
    return QJsonDocument(sorted(document).toObject()).toJson(QJsonDocument::Indented);
}

namespace {

// Sets only the reason and relies on the default outcome of Read, so that default must remain the
// refusal.
Read notState(Read::Reason reason)
{
    Read out;
    out.reason = reason;
    return out;
}

bool identityTooLong(const QJsonObject& document)
{
    const QJsonObject mixer = document.value(QLatin1String("mixer")).toObject();
    // Counts UTF-16 units of the text as the file has it. Members that are missing or not text
    // pass, since later readers treat them as absent.
    for (const char* key : { "name", "model", "firmware" }) {
        const QJsonValue v = mixer.value(QLatin1String(key));
        if (v.isString() && v.toString().size() > maximumIdentityChars)
            return true;
    }
    return false;
}

// The "mixer" texts with their direction controls made visible, as the
// link keeps what a console reports.
QJsonObject withShownIdentity(QJsonObject document)
{
    const QJsonValue value = document.value(QLatin1String("mixer"));
    if (!value.isObject())
        return document;
    QJsonObject mixer = value.toObject();
    bool changed = false;
    for (const char* key : { "name", "model", "firmware" }) {
        const QJsonValue v = mixer.value(QLatin1String(key));
        if (!v.isString())
            continue;
        const QString shown = ShownText::neutralised(v.toString());
        // The mixer object is written back only after a real change; it is a copy, so editing it
        // alone would not reach the document.
        if (shown != v.toString()) {
            mixer.insert(QLatin1String(key), shown);
            changed = true;
        }
    }
    if (changed)
        document.insert(QLatin1String("mixer"), mixer);
    return document;
}

} // namespace

// The order of the checks matters: structure and identity refuse at once, while a missing model
// and a newer version only change the outcome of an already filled result. The version is judged
// last, so a newer file is reported as newer even when its model is unknown too.
Read read(const QByteArray& bytes)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return notState(Read::Reason::damaged);
    const QJsonObject o = doc.object();
    // A missing format member compares unequal like a wrong one. The values must be an object,
    // since later steps go through it by address.
    if (o.value(QLatin1String("format")) != QJsonValue(format) || !o.value(QLatin1String("values")).isObject())
        return notState(Read::Reason::otherFormat);
    if (identityTooLong(o))
        return notState(Read::Reason::identityTooLong);
    Read out;
    out.reason = Read::Reason::none;
    out.document = withShownIdentity(o);
    out.outcome = Read::Outcome::ok;
    const std::optional<QString> model = fileModel(o);
    // Without a model the file would be opened as an XR18, which is wrong when it holds addresses
    // that the XR18 lacks.
    if ((!model || model->isEmpty()) && StateFile::holdsX32Values(o.value(QLatin1String("values")).toObject()))
        out.outcome = Read::Outcome::unknownModel;
    const QJsonValue v = o.value(QLatin1String("version"));
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Only a whole number above the current version counts as newer. A fractional, older or
        // non-numeric version leaves the outcome as it was.
        if (d > double(version) && std::floor(d) == d) {
            out.outcome = Read::Outcome::newer;
            // A double beyond the 64-bit range cannot be cast, so the value is capped: 1e19
            // becomes INT64_MAX. The bound 9.0e18 lies just under that maximum.
            out.fileVersion = d < 9.0e18 ? int64_t(d) : INT64_MAX;
        }
    }
    return out;
}

// The size limit is handed to the reader, so an oversized file is refused before any parsing. Each
// refusal is mapped to its own reason for reasonText().
Read readFile(const QString& path)
{
    const RegularFile::Read file = RegularFile::read(path, maximumBytes);
    switch (file.refusal) {
    case RegularFile::Refusal::none:
        return read(file.bytes);
    case RegularFile::Refusal::missing:
        return notState(Read::Reason::missing);
    case RegularFile::Refusal::notRegular:
        return notState(Read::Reason::notRegular);
    case RegularFile::Refusal::tooLarge:
        return notState(Read::Reason::tooLarge);
    case RegularFile::Refusal::unreadable:
        return notState(Read::Reason::unreadable);
    }
    // Reached only by a value outside the enumerators; it is refused like an unreadable file.
    return notState(Read::Reason::unreadable);
}

QString reasonText(Read::Reason reason)
{
    switch (reason) {
    case Read::Reason::none:
        return QString();
    case Read::Reason::missing:
        return L10n::text(QStringLiteral("파일이 없습니다."));
    case Read::Reason::notRegular:
        return L10n::text(QStringLiteral("폴더 · 장치 · 파이프는 열지 않습니다."));
    case Read::Reason::tooLarge:
        // The limit is divided down to MiB from the constant that readFile() enforces, so the
        // message follows if that changes.
        return L10n::text(QStringLiteral("파일이 너무 큽니다(최대 {0} MiB)."), maximumBytes / (1024 * 1024));
    case Read::Reason::unreadable:
        return L10n::text(QStringLiteral("파일을 읽을 권한이 없거나 읽는 중 오류가 났습니다."));
    case Read::Reason::damaged:
        return L10n::text(QStringLiteral("파일이 손상되었습니다(JSON 형식이 아님)."));
    case Read::Reason::otherFormat:
        return L10n::text(QStringLiteral("다른 프로그램의 파일이거나 값 목록이 없습니다."));
    case Read::Reason::identityTooLong:
        return L10n::text(QStringLiteral("믹서 이름 · 모델 · 펌웨어 글자가 너무 길어 손상된 파일로 봅니다."));
    }
    return QString();
}

// Looks at the top level only: a file with the extra members "notes" and "color" gives 2, while an
// extra entry inside "mixer" is not counted.
int unknownMembers(const QJsonObject& document)
{
    static const QStringList known { QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("savedAt"),
                                     QStringLiteral("mixer"), QStringLiteral("values"),
                                     QStringLiteral("channelAliases") };
    int n = 0;
    for (auto it = document.constBegin(); it != document.constEnd(); ++it) {
        if (!known.contains(it.key()))
            ++n;
    }
    return n;
}

// Keeps "no model text" (none) apart from an empty text; read() treats both as missing.
std::optional<QString> fileModel(const QJsonObject& document)
{
    const QJsonValue mixer = document.value(QLatin1String("mixer"));
    if (!mixer.isObject())
        return std::nullopt;
    const QJsonValue model = mixer.toObject().value(QLatin1String("model"));
    if (!model.isString())
        return std::nullopt;
    return model.toString();
}

// Cleans the base, then adds a time stamp and the extension. The stamp uses the time as passed in,
// so the caller has to supply local time.
QString proposedName(const QString& base, const QString& fallback, const QDateTime& localNow)
{
    QString clean;
    for (QChar c : base) {
        // Path separators become dashes so the name cannot point into a folder: "FOH/Main" gives
        // "FOH-Main".
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            clean += QLatin1Char('-');
        else if (!ConsoleName::unwritable(c.unicode()))
            clean += c;
    }
    // Leading dots are removed, since Unix systems hide such files: "..mix" becomes "mix". This
    // follows the cleaning, which may have uncovered a dot by dropping a character before it.
    qsizetype dots = 0;
    while (dots < clean.size() && clean[dots] == QLatin1Char('.'))
        ++dots;
    clean.remove(0, dots);
    // The C locale keeps the digits plain whatever the user's language. The tail is built first so
    // that the stem can be fitted to the room it leaves.
    const QString tail = QLatin1Char('-') + QLocale::c().toString(localNow, QStringLiteral("yyyyMMdd-HHmm"))
        + QLatin1Char('.') + extension;
    // A long name is shortened to what one file name may hold.
    QString stem = FileNameFit::fittedStem(clean, tail);
    // A base with nothing visible left, for example only dots or spaces, gives way to the
    // fallback, which is fitted in the same way.
    if (stem.trimmed().isEmpty())
        stem = FileNameFit::fittedStem(fallback, tail);
    return stem + tail;
}

} // namespace StateFileFormat
