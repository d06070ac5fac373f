#pragma once

#include "presets/DorPresetValue.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// Strict JSON decoding and canonical writing shared by the preset file formats.
// Decoding is member by member, in the order the caller asks, and stops at the
// first problem, which it describes with the path that led to it.
namespace PresetJson {

struct DecodeError {
    enum class Kind { keyNotFound, typeMismatch, valueNotFound, dataCorrupted };
    Kind kind = Kind::dataCorrupted;
    QStringList path; // member names and "Index N" for array positions
    QString key;      // the missing member (keyNotFound)
    QString debug;    // what went wrong, in words

    // The short text shown inside a read error: "name 칸 없음" for a missing
    // member, otherwise the dotted path, a space and the problem.
    QString shortDescription() const;
};

// Parses bytes as JSON; on failure fills `error` with a top-level corrupt-data error.
std::optional<QJsonValue> parse(const QByteArray& bytes, DecodeError* error);

class Decoder {
public:
    // Each returns false after recording the first error; later calls then do nothing useful.
    bool object(const QJsonValue& v, QJsonObject& out);
    bool array(const QJsonValue& v, QJsonArray& out);

    bool string(const QJsonObject& o, const QString& key, QString& out);
    bool integer(const QJsonObject& o, const QString& key, qint64& out);
    bool number(const QJsonObject& o, const QString& key, double& out);
    bool boolean(const QJsonObject& o, const QString& key, bool& out);
    bool stringList(const QJsonObject& o, const QString& key, QStringList& out);
    bool valueMap(const QJsonObject& o, const QString& key, DorPresetValues& out);

    bool optString(const QJsonObject& o, const QString& key, std::optional<QString>& out);
    bool optBool(const QJsonObject& o, const QString& key, std::optional<bool>& out);
    bool optInteger(const QJsonObject& o, const QString& key, std::optional<qint64>& out);
    bool optNumber(const QJsonObject& o, const QString& key, std::optional<double>& out);
    bool optValueMap(const QJsonObject& o, const QString& key, std::optional<DorPresetValues>& out);
    bool optStringMap(const QJsonObject& o, const QString& key, std::optional<std::map<QString, QString>>& out);

    // A required member that holds an object / array (null and absence are errors).
    bool member(const QJsonObject& o, const QString& key, QJsonValue& out);
    // An optional member: false only on error; `present` tells whether it holds a non-null value.
    bool optMember(const QJsonObject& o, const QString& key, QJsonValue& out, bool& present);

    // The bare value form: true/false, then a number, then a string.
    bool presetValue(const QJsonValue& v, DorPresetValue& out);

    void push(const QString& name) { path_.append(name); }
    void pushIndex(qsizetype i) { path_.append(QStringLiteral("Index ") + QString::number(i)); }
    void pop() { path_.removeLast(); }

    const DecodeError& error() const { return error_; }

private:
    bool fail(DecodeError::Kind kind, const QString& debug);
    bool typeMismatch(const char* expected, const QJsonValue& found);
    bool asString(const QJsonValue& v, QString& out);
    bool asDouble(const QJsonValue& v, double& out);
    bool asBool(const QJsonValue& v, bool& out);
    bool asInteger(const QJsonValue& v, qint64& out);
    // A required or optional member read with one of the readers above.
    template <class T>
    bool required(const QJsonObject& o, const QString& key, T& out, bool (Decoder::*read)(const QJsonValue&, T&));
    template <class T>
    bool optional(const QJsonObject& o, const QString& key, std::optional<T>& out,
                  bool (Decoder::*read)(const QJsonValue&, T&));

    QStringList path_;
    DecodeError error_;
};

// Writes pretty-printed JSON: two-space indentation, object keys sorted by
// code point at every level, slashes and non-ASCII text left as they are.
// Fails (none, with a reason in `error`) on a non-finite number.
std::optional<QByteArray> write(const QJsonValue& root, QString* error = nullptr);

// The bare JSON form of a preset value.
QJsonValue toJson(const DorPresetValue& v);
QJsonObject toJson(const DorPresetValues& values);

} // namespace PresetJson
