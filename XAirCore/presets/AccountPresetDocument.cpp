/*
 * Converts an account's preset document between JSON bytes and a struct, keeping its two 64-bit
 * numbers out of doubles where their digits allow it. decode() lets QJsonDocument check the syntax
 * first, then walks the same bytes with RawMembers to fetch the text of the numbers, and
 * exactInteger() combines the two views. That order matters, because the walk relies on
 * well-formed input. The pack passes through DorPresetPack's own reader and writer in both
 * directions.
 */
#include "presets/AccountPresetDocument.h"

#include "presets/PresetJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <charconv>
#include <cmath>
#include <map>

namespace {

const QString kOwnerId = QStringLiteral("ownerId");
const QString kRevision = QStringLiteral("revision");
const QString kPack = QStringLiteral("pack");
const QString kUpdatedAt = QStringLiteral("updatedAt");

// Walks the top level of a JSON object that QJsonDocument has already accepted
// and collects the raw text of members whose value is a number. Qt keeps plain
// integers exactly but turns "9007199254740993.0" into a double first, so the
// two 64-bit members are read from their text.
class RawMembers {
public:
    // The whole walk happens here and the results are copies, so the bytes need not outlive the
    // constructor.
    explicit RawMembers(const QByteArray& bytes) : p_(bytes.constData()), end_(p_ + bytes.size()) { scan(); }

    std::optional<QByteArray> number(const QString& key) const
    {
        const auto it = numbers_.find(key);
        if (it == numbers_.end())
            return std::nullopt;
        return it->second;
    }

private:
    void ws()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }

    // At an opening quote: moves past the closing one and returns the raw token.
    bool string(QByteArray& token)
    {
        const char* start = p_;
        if (p_ >= end_ || *p_ != '"')
            return false;
        ++p_;
        while (p_ < end_ && *p_ != '"') {
            // Steps over the escaped character too, so that \" does not end the token. After a
            // final backslash p_ can stand beyond end_, which is why the tests use >= rather than
            // ==.
            if (*p_ == '\\')
                ++p_;
            ++p_;
        }
        if (p_ >= end_)
            return false;
        ++p_;
        // The quotes stay in the token; keyText() counts on them.
        token = QByteArray(start, p_ - start);
        return true;
    }

    // Moves past one value without interpreting it, and returns false when the input ends too
    // early.
    bool value()
    {
        if (p_ >= end_)
            return false;
        if (*p_ == '"') {
            QByteArray ignored;
            return string(ignored);
        }
        if (*p_ == '{' || *p_ == '[') {
            // One counter serves braces and brackets, since the parser has already checked that
            // they pair up. For {"a":[1]} it goes 1, 2, 1, 0 and stops after the last brace.
            int depth = 0;
            while (p_ < end_) {
                const char c = *p_;
                // Strings are skipped whole, so a bracket inside text does not change the depth.
                if (c == '"') {
                    QByteArray ignored;
                    if (!string(ignored))
                        return false;
                    continue;
                }
                if (c == '{' || c == '[')
                    ++depth;
                else if (c == '}' || c == ']') {
                    if (--depth == 0) {
                        ++p_;
                        return true;
                    }
                }
                ++p_;
            }
            return false;
        }
        // A number or a literal has no closing mark, so it runs up to a separator, a closing
        // bracket or white space.
        while (p_ < end_ && *p_ != ',' && *p_ != '}' && *p_ != ']' && *p_ != ' ' && *p_ != '\t'
               && *p_ != '\n' && *p_ != '\r')
            ++p_;
        return true;
    }

    static QString keyText(const QByteArray& token)
    {
        if (!token.contains('\\'))
            return QString::fromUtf8(token.mid(1, token.size() - 2));
        const QJsonDocument doc = QJsonDocument::fromJson("[" + token + "]");
        return doc.array().at(0).toString();
    }

    // Records members of the outermost object only, because value() passes over nested ones. A
    // "revision" inside the pack therefore cannot replace the document's own.
    void scan()
    {
        ws();
        if (p_ >= end_ || *p_ != '{')
            return;
        ++p_;
        for (;;) {
            ws();
            QByteArray token;
            if (!string(token))
                return;
            ws();
            if (p_ >= end_ || *p_ != ':')
                return;
            ++p_;
            ws();
            const char* start = p_;
            if (!value())
                return;
            // In JSON only a number starts with a minus sign or a digit, so the first character
            // settles the type.
            if (start < end_ && (*start == '-' || (*start >= '0' && *start <= '9')))
                numbers_[keyText(token)] = QByteArray(start, p_ - start);
            ws();
            if (p_ >= end_ || *p_ != ',')
                return;
            ++p_;
        }
    }

    const char* p_;
    const char* end_;
    std::map<QString, QByteArray> numbers_; // a repeated key keeps its last value
};

// The integer a JSON number stands for, exactly, or none when it is not an
// integer or does not fit 64 bits. "12", "-3" and "12.000" are read digit by
// digit; other forms ("1e3") are accepted only where a double is still exact.
std::optional<qint64> exactInteger(const QByteArray& raw, const QJsonValue& parsed)
{
    const char* b = raw.constData();
    const char* e = b + raw.size();
    // Skips the sign for the digit check only; the conversion below starts at b and so includes
    // it, which lets the smallest 64-bit value through.
    const char* digits = b + (b < e && *b == '-' ? 1 : 0);
    const char* q = digits;
    while (q < e && *q >= '0' && *q <= '9')
        ++q;
    bool plain = q > digits;
    const char* intEnd = q;
    if (plain && q < e && *q == '.') {
        ++q;
        const char* frac = q;
        while (q < e && *q == '0')
            ++q;
        // Needs at least one zero after the point. "12.5" stops being plain here, while "12.05"
        // does so at the next test, because q halts at the 5.
        plain = q > frac;
    }
    // The conversion ends at intEnd, before any point: "9007199254740993.0" yields
    // 9007199254740993, which a double cannot hold.
    if (plain && q == e) {
        qint64 out = 0;
        const auto [ptr, ec] = std::from_chars(b, intEnd, out);
        if (ec != std::errc() || ptr != intEnd)
            return std::nullopt; // beyond 64 bits
        return out;
    }
    if (!parsed.isDouble())
        return std::nullopt;
    const double d = parsed.toDouble();
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // "1e3" passes as 1000, "1.5" has a fraction, and "1e16" is over the limit. The bound also
    // keeps the cast below within range.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > exactLimit)
        return std::nullopt;
    return qint64(d);
}

std::optional<qint64> integerMember(const QJsonObject& o, const RawMembers& raw, const QString& key)
{
    // Both views are needed: the parsed value gives the type and the fallback double, the raw text
    // gives the digits.
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const std::optional<QByteArray> text = raw.number(key);
    if (!text)
        return std::nullopt;
    return exactInteger(*text, v);
}

// Decodes a pack by structure only: the format name and version are taken as
// they stand, so that validation can report them with the pack reader's own
// errors ("newer", "notPreset").
std::optional<DorPresetPack> decodePack(QJsonObject o)
{
    const QJsonValue format = o.value(QStringLiteral("format"));
    if (!format.isString())
        return std::nullopt;
    PresetJson::Decoder d;
    qint64 version = 0;
    if (!d.integer(o, QStringLiteral("formatVersion"), version))
        return std::nullopt;
    // The reader gets the name and version it expects, while the originals were saved above and
    // are put back afterwards. A pack marked version 99 is read by the current structure and comes
    // out with 99 again.
    o.insert(QStringLiteral("format"), DorPresetPack::formatName);
    o.insert(QStringLiteral("formatVersion"), QJsonValue(qint64(DorPresetPack::currentFormatVersion)));
    auto read = DorPresetPack::read(QJsonDocument(o).toJson(QJsonDocument::Compact), true);
    if (!read)
        return std::nullopt;
    DorPresetPack pack = std::move(read).value();
    pack.format = format.toString();
    pack.formatVersion = version;
    return pack;
}

} // namespace

AccountPresetDocument::AccountPresetDocument(qint64 ownerId_, qint64 revision_, std::optional<DorPresetPack> pack_,
                                             std::optional<QString> updatedAt_)
    : ownerId(ownerId_), revision(revision_), pack(std::move(pack_)), updatedAt(std::move(updatedAt_))
{
}

std::optional<AccountPresetDocument> AccountPresetDocument::decode(const QByteArray& bytes)
{
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const RawMembers raw(bytes);

    AccountPresetDocument out;
    const std::optional<qint64> owner = integerMember(o, raw, kOwnerId);
    const std::optional<qint64> revision = integerMember(o, raw, kRevision);
    if (!owner || !revision)
        return std::nullopt;
    out.ownerId = *owner;
    out.revision = *revision;

    const QJsonValue pack = o.value(kPack);
    if (pack.isObject()) {
        out.pack = decodePack(pack.toObject());
        // An unreadable pack fails the whole document. Passing it on as absent would let
        // AccountPresetStore::mutate() start a new, empty pack in its place.
        if (!out.pack)
            return std::nullopt;
    } else if (!pack.isNull() && !pack.isUndefined()) {
        return std::nullopt;
    }

    const QJsonValue updated = o.value(kUpdatedAt);
    if (updated.isString())
        out.updatedAt = updated.toString();
    else if (!updated.isNull() && !updated.isUndefined())
        return std::nullopt;
    return out;
}

DorExpected<QJsonObject, DorPresetPack::WriteError> AccountPresetDocument::packObject(const DorPresetPack& pack)
{
    // Goes through the pack's writer and parses the result, so the member names and the refusal of
    // unwritable values stay defined in one place.
    auto bytes = pack.data();
    if (!bytes)
        return bytes.error();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.value());
    if (!doc.isObject())
        return DorPresetPack::WriteError{QStringLiteral("프리셋 묶음을 기록하지 못했습니다")};
    return doc.object();
}

DorExpected<QByteArray, DorPresetPack::WriteError> AccountPresetDocument::encode() const
{
    QJsonObject o;
    o.insert(kOwnerId, QJsonValue(ownerId));
    o.insert(kRevision, QJsonValue(revision));
    // A missing pack or time is left out, and decode() reads a missing member as none, so absence
    // survives the round trip.
    if (pack) {
        auto object = packObject(*pack);
        if (!object)
            return object.error();
        o.insert(kPack, object.value());
    }
    if (updatedAt)
        o.insert(kUpdatedAt, *updatedAt);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
