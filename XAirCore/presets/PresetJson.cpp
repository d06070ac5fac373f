/*
 * Reads JSON into typed values and writes such values back as indented text. parse turns bytes
 * into a root value, which a Decoder can then take apart: its key-based methods look up a member,
 * push the key on path_, run a type check and pop the key again. A failing check records path_ in
 * error_ and returns false, which the calling methods pass up without popping. In the other
 * direction toJson turns preset values into Qt JSON values, and write renders a value recursively
 * with sorted object keys, so insertion order does not show in the text.
 */
#include "presets/PresetJson.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PresetJson {

namespace {

// Supplies the "but found" half of typeMismatch's message. That caller deals with null and
// undefined first, so it asks here only about real values.
const char* foundName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "a bool";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "a string";
    case QJsonValue::Array: return "an array";
    case QJsonValue::Object: return "a dictionary";
    case QJsonValue::Undefined: return "nothing";
    }
    return "nothing";
}

} // namespace

QString DecodeError::shortDescription() const
{
    // A missing key is reported by its name alone; the path to the object that lacks it stays
    // available in path.
    if (kind == Kind::keyNotFound)
        return key + QStringLiteral(" 칸 없음");
    // An error at the root has no path, and joining would leave a leading space before the
    // message.
    if (path.isEmpty())
        return debug;
    return path.join(QLatin1Char('.')) + QLatin1Char(' ') + debug;
}

std::optional<QJsonValue> parse(const QByteArray& bytes, DecodeError* error)
{
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    // error may be null, so the result alone tells success from failure. When it is given, path
    // and key are cleared too, so nothing from an earlier error survives beside the new message.
    if (pe.error != QJsonParseError::NoError || doc.isNull()) {
        if (error) {
            error->kind = DecodeError::Kind::dataCorrupted;
            error->path.clear();
            error->key.clear();
            error->debug = QStringLiteral("The given data was not valid JSON (") + pe.errorString()
                + QStringLiteral(" at offset ") + QString::number(pe.offset) + QStringLiteral(").");
        }
        return std::nullopt;
    }
    if (doc.isObject())
        return QJsonValue(doc.object());
    // A document that is neither null nor an object holds an array, so no further check is needed.
    return QJsonValue(doc.array());
}

bool Decoder::fail(DecodeError::Kind kind, const QString& debug)
{
    // Copies path_ as it stands, so a check must run while the key or index of its value is still
    // pushed. The constant false lets a check report and return in one statement.
    error_.kind = kind;
    error_.path = path_;
    error_.key.clear();
    error_.debug = debug;
    return false;
}

bool Decoder::typeMismatch(const char* expected, const QJsonValue& found)
{
    // Null gets its own error kind: a required member that is present but null ends up here as
    // valueNotFound, while one that is absent is reported by member as keyNotFound.
    if (found.isNull() || found.isUndefined())
        return fail(DecodeError::Kind::valueNotFound,
                    QStringLiteral("Expected %1 value but found null instead.").arg(QLatin1String(expected)));
    return fail(DecodeError::Kind::typeMismatch,
                QStringLiteral("Expected to decode %1 but found %2 instead.")
                    .arg(QLatin1String(expected), QLatin1String(foundName(found))));
}

bool Decoder::asString(const QJsonValue& v, QString& out)
{
    if (!v.isString())
        return typeMismatch("String", v);
    out = v.toString();
    return true;
}

bool Decoder::asDouble(const QJsonValue& v, double& out)
{
    if (!v.isDouble())
        return typeMismatch("Double", v);
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return fail(DecodeError::Kind::dataCorrupted, QStringLiteral("Parsed JSON number is not finite."));
    out = d;
    return true;
}

bool Decoder::asBool(const QJsonValue& v, bool& out)
{
    if (!v.isBool())
        return typeMismatch("Bool", v);
    out = v.toBool();
    return true;
}

bool Decoder::asInteger(const QJsonValue& v, qint64& out)
{
    if (!v.isDouble())
        return typeMismatch("Int", v);
    // toVariant yields a LongLong when Qt holds the number as an integer. Taking that route first
    // keeps all 64 bits: 9007199254740993 would become 9007199254740992 if it went through a
    // double.
    const QVariant var = v.toVariant();
    if (var.typeId() == QMetaType::LongLong) {
        out = var.toLongLong();
        return true;
    }
    // A number held as a double still counts when it is whole and in range: 1000.0 gives 1000, 2.5
    // is refused. The lower bound is inclusive because -2^63 itself fits in qint64. The checks
    // must come before the cast, as converting an out-of-range double is undefined.
    const double d = v.toDouble();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        out = qint64(d);
        return true;
    }
    return fail(DecodeError::Kind::dataCorrupted,
                QStringLiteral("Parsed JSON number <%1> does not fit in Int.")
                    .arg(QString::number(d, 'g', QLocale::FloatingPointShortest)));
}

bool Decoder::object(const QJsonValue& v, QJsonObject& out)
{
    if (!v.isObject())
        return typeMismatch("Dictionary<String, Any>", v);
    out = v.toObject();
    return true;
}

bool Decoder::array(const QJsonValue& v, QJsonArray& out)
{
    if (!v.isArray())
        return typeMismatch("Array<Any>", v);
    out = v.toArray();
    return true;
}

bool Decoder::member(const QJsonObject& o, const QString& key, QJsonValue& out)
{
    const auto it = o.constFind(key);
    // Only absence fails here; an explicit null is handed on for the type check to judge. The
    // missing key goes into error_.key and not into the path, which therefore names the enclosing
    // object.
    if (it == o.constEnd()) {
        error_.kind = DecodeError::Kind::keyNotFound;
        error_.path = path_;
        error_.key = key;
        error_.debug = QStringLiteral("No value associated with key \"%1\".").arg(key);
        return false;
    }
    out = it.value();
    return true;
}

bool Decoder::optMember(const QJsonObject& o, const QString& key, QJsonValue& out, bool& present)
{
    const auto it = o.constFind(key);
    // Null and absence mean the same for an optional member. The answer is in present, since the
    // return value is true either way, and out is untouched when nothing is there.
    present = it != o.constEnd() && !it.value().isNull();
    if (present)
        out = it.value();
    return true;
}

template <class T>
bool Decoder::required(const QJsonObject& o, const QString& key, T& out, bool (Decoder::*read)(const QJsonValue&, T&))
{
    // Common body of the required readers; read is the type check to run on the member. The key is
    // pushed only after the lookup, and popped only on success, so a failure inside read reports
    // the full path.
    QJsonValue v;
    if (!member(o, key, v))
        return false;
    push(key);
    if (!(this->*read)(v, out))
        return false;
    pop();
    return true;
}

template <class T>
bool Decoder::optional(const QJsonObject& o, const QString& key, std::optional<T>& out,
                       bool (Decoder::*read)(const QJsonValue&, T&))
{
    QJsonValue v;
    bool present = false;
    optMember(o, key, v, present);
    // Reset before the presence test, so a value left from earlier use cannot pass for one that
    // was read. A member of the wrong type is still an error, with out left empty.
    out.reset();
    if (!present)
        return true;
    push(key);
    T value {};
    if (!(this->*read)(v, value))
        return false;
    pop();
    out = std::move(value);
    return true;
}

bool Decoder::string(const QJsonObject& o, const QString& key, QString& out)
{
    return required(o, key, out, &Decoder::asString);
}

bool Decoder::integer(const QJsonObject& o, const QString& key, qint64& out)
{
    return required(o, key, out, &Decoder::asInteger);
}

bool Decoder::number(const QJsonObject& o, const QString& key, double& out)
{
    return required(o, key, out, &Decoder::asDouble);
}

bool Decoder::boolean(const QJsonObject& o, const QString& key, bool& out)
{
    return required(o, key, out, &Decoder::asBool);
}

bool Decoder::stringList(const QJsonObject& o, const QString& key, QStringList& out)
{
    QJsonValue v;
    if (!member(o, key, v))
        return false;
    push(key);
    QJsonArray a;
    if (!array(v, a))
        return false;
    // The old contents go only once the member is known to be an array. If an element fails later,
    // out keeps the strings read before it, so use it only after a true result.
    out.clear();
    out.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The index becomes part of the path, so an error points at the element itself. A null
        // element fails like any other non-string.
        pushIndex(i);
        QString s;
        if (!asString(a.at(i), s))
            return false;
        out.append(s);
        pop();
    }
    pop();
    return true;
}

// The JSON type alone picks the kind: true becomes a switch, 1 a number and "1" a text, with no
// conversion between them. Null, arrays and objects fall through to the string check, so their
// error says a String was expected.
bool Decoder::presetValue(const QJsonValue& v, DorPresetValue& out)
{
    if (v.isBool()) {
        out = DorPresetValue::boolean(v.toBool());
        return true;
    }
    if (v.isDouble()) {
        double d = 0;
        if (!asDouble(v, d))
            return false;
        out = DorPresetValue::number(d);
        return true;
    }
    QString s;
    if (!asString(v, s)) // reports what the last attempt (a string) found
        return false;
    out = DorPresetValue::text(s);
    return true;
}

bool Decoder::valueMap(const QJsonObject& o, const QString& key, DorPresetValues& out)
{
    QJsonValue v;
    if (!member(o, key, v))
        return false;
    push(key);
    QJsonObject m;
    if (!object(v, m))
        return false;
    out.clear();
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        push(it.key());
        DorPresetValue pv;
        if (!presetValue(it.value(), pv))
            return false;
        // A QJsonObject holds a key once, so emplace into the cleared map does not meet a
        // duplicate.
        out.emplace(it.key(), pv);
        pop();
    }
    pop();
    return true;
}

bool Decoder::optString(const QJsonObject& o, const QString& key, std::optional<QString>& out)
{
    return optional(o, key, out, &Decoder::asString);
}

bool Decoder::optBool(const QJsonObject& o, const QString& key, std::optional<bool>& out)
{
    return optional(o, key, out, &Decoder::asBool);
}

bool Decoder::optInteger(const QJsonObject& o, const QString& key, std::optional<qint64>& out)
{
    return optional(o, key, out, &Decoder::asInteger);
}

bool Decoder::optNumber(const QJsonObject& o, const QString& key, std::optional<double>& out)
{
    return optional(o, key, out, &Decoder::asDouble);
}

bool Decoder::optValueMap(const QJsonObject& o, const QString& key, std::optional<DorPresetValues>& out)
{
    QJsonValue v;
    bool present = false;
    optMember(o, key, v, present);
    out.reset();
    if (!present)
        return true;
    DorPresetValues m;
    // valueMap looks its map up by key, so the value is wrapped under the same key again. valueMap
    // also does the push, so pushing here as well would put the key in the error path twice.
    QJsonObject wrapper{{key, v}};
    if (!valueMap(wrapper, key, m))
        return false;
    out = std::move(m);
    return true;
}

bool Decoder::optStringMap(const QJsonObject& o, const QString& key, std::optional<std::map<QString, QString>>& out)
{
    QJsonValue v;
    bool present = false;
    optMember(o, key, v, present);
    out.reset();
    if (!present)
        return true;
    push(key);
    QJsonObject m;
    if (!object(v, m))
        return false;
    // Collected in a local map, so a failure halfway leaves out empty instead of partly filled.
    std::map<QString, QString> result;
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        push(it.key());
        QString s;
        if (!asString(it.value(), s))
            return false;
        result.emplace(it.key(), s);
        pop();
    }
    pop();
    out = std::move(result);
    return true;
}

// ---- writing ----

namespace {

void appendString(QByteArray& out, const QString& s)
{
    out.append('"');
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        if (u == u'"') {
            out.append("\\\"");
        } else if (u == u'\\') {
            out.append("\\\\");
        } else if (u < 0x20) {
            switch (u) {
            case u'\b': out.append("\\b"); break;
            case u'\f': out.append("\\f"); break;
            case u'\n': out.append("\\n"); break;
            case u'\r': out.append("\\r"); break;
            case u'\t': out.append("\\t"); break;
            default: out.append("\\u00").append(QByteArray::number(u, 16).rightJustified(2, '0')); break;
            }
        } else if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
            // Both halves of a pair are converted together, as neither has a UTF-8 form alone; the
            // extra step of i then skips the low half.
            out.append(QStringView(s).mid(i, 2).toUtf8());
            ++i;
        } else if (c.isSurrogate()) {
            // A lone surrogate has no UTF-8 form; keep it as an escape so it reads back the same.
            out.append("\\u").append(QByteArray::number(u, 16).rightJustified(4, '0'));
        } else {
            out.append(QStringView(&c, 1).toUtf8());
        }
    }
    out.append('"');
}

// Code-point order; UTF-16 order as the tie-break for strings holding lone surrogates.
bool keyLess(const QString& a, const QString& b)
{
    // The two orders differ above U+FFFF: U+1F600 starts with the unit 0xD83D and would sort
    // before U+FF5E in UTF-16, but comes after it by code point.
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    if (ua != ub)
        return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
    // toUcs4 replaces lone surrogates, so different keys can give equal lists; without this step
    // they would count as equivalent and their order would be left open.
    return a < b;
}

void indent(QByteArray& out, int level)
{
    out.append(QByteArray(level * 2, ' '));
}

bool writeValue(QByteArray& out, const QJsonValue& v, int level, QString* error)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        return true;
    case QJsonValue::Bool:
        out.append(v.toBool() ? "true" : "false");
        return true;
    case QJsonValue::Double: {
        // Same test as in asInteger: integers are printed from 64 bits, so large ones keep their
        // last digits.
        const QVariant var = v.toVariant();
        if (var.typeId() == QMetaType::LongLong) {
            out.append(QByteArray::number(var.toLongLong()));
            return true;
        }
        const double d = v.toDouble();
        if (!std::isfinite(d)) {
            // JSON has no form for infinity or NaN, so the whole write fails instead of putting
            // out something a reader would refuse.
            if (error)
                *error = QStringLiteral("Unable to encode %1 directly in JSON.")
                             .arg(QString::number(d, 'g', QLocale::FloatingPointShortest));
            return false;
        }
        // The shortest form that reads back as the same double, so 0.1 is written as 0.1 without
        // trailing digits.
        out.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
        return true;
    }
    case QJsonValue::String:
        appendString(out, v.toString());
        return true;
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        if (a.isEmpty()) {
            out.append("[]");
            return true;
        }
        out.append("[\n");
        for (qsizetype i = 0; i < a.size(); ++i) {
            // Elements sit one level, two spaces, deeper than the brackets. The opening bracket is
            // not indented, because it follows a key or the indent its caller has already written.
            indent(out, level + 1);
            if (!writeValue(out, a.at(i), level + 1, error))
                return false;
            out.append(i + 1 < a.size() ? ",\n" : "\n");
        }
        indent(out, level);
        out.append(']');
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        if (o.isEmpty()) {
            out.append("{}");
            return true;
        }
        std::vector<QString> keys;
        keys.reserve(size_t(o.size()));
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            keys.push_back(it.key());
        // Sorted here because the output order must follow keyLess, not the object's own iteration
        // order. {"b":1,"a":2} is written with a first.
        std::sort(keys.begin(), keys.end(), keyLess);
        out.append("{\n");
        for (size_t i = 0; i < keys.size(); ++i) {
            indent(out, level + 1);
            appendString(out, keys[i]);
            out.append(" : ");
            if (!writeValue(out, o.value(keys[i]), level + 1, error))
                return false;
            out.append(i + 1 < keys.size() ? ",\n" : "\n");
        }
        indent(out, level);
        out.append('}');
        return true;
    }
    }
    return true;
}

} // namespace

std::optional<QByteArray> write(const QJsonValue& root, QString* error)
{
    QByteArray out;
    // A failure leaves half-written text in out, which is dropped here so that callers never get
    // partial JSON. The text ends without a newline.
    if (!writeValue(out, root, 0, error))
        return std::nullopt;
    return out;
}

// Counterpart of Decoder::presetValue: each kind maps to its own JSON type, so the kind survives a
// write and a read.
QJsonValue toJson(const DorPresetValue& v)
{
    switch (v.kind()) {
    case DorPresetValue::Kind::number: return QJsonValue(v.numberValue());
    case DorPresetValue::Kind::text: return QJsonValue(v.textValue());
    case DorPresetValue::Kind::boolean: return QJsonValue(v.boolValue());
    }
    return {};
}

QJsonObject toJson(const DorPresetValues& values)
{
    QJsonObject o;
    for (const auto& [key, value] : values)
        o.insert(key, toJson(value));
    return o;
}

} // namespace PresetJson
