/*
 * Loads the FX catalogue from a JSON resource and builds the console addresses and fixed lists
 * that go with it. A type is known by its position in the catalogue, and that number is what
 * type() and the groups use. Decoding is therefore all or nothing: an error in one entry gives an
 * empty catalogue, not a shorter one. The tables are built on first use and then shared by
 * reference.
 */
#include "fx/FXTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// Field readers in the manner of a strict decoder: a required field must be
// present with the right type; an optional one may be absent or null.
std::optional<QString> requiredString(const QJsonObject& o, QLatin1String key)
{
    // A missing key yields an undefined value, so this one test covers both an absent field and
    // one of the wrong type.
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// Returns false when the field is present with the wrong type.
template<typename T, typename Read>
bool optionalField(const QJsonObject& o, QLatin1String key, std::optional<T>& out, Read read)
{
    const QJsonValue v = o.value(key);
    // Absent or null is fine and leaves out empty, so the caller can still tell "not given" from a
    // real value such as 0.
    if (v.isUndefined() || v.isNull())
        return true;
    // The reader returns nothing for a wrong type, which becomes the false result here.
    out = read(v);
    return out.has_value();
}

std::optional<FXParam> decodeParam(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    FXParam p;
    const auto n = requiredString(o, QLatin1String("n"));
    const auto k = requiredString(o, QLatin1String("k"));
    if (!n || !k)
        return std::nullopt;
    p.n = *n;
    p.k = *k;
    const auto number = [](const QJsonValue& v) -> std::optional<double> {
        if (!v.isDouble())
            return std::nullopt;
        return v.toDouble();
    };
    const auto text = [](const QJsonValue& v) -> std::optional<QString> {
        if (!v.isString())
            return std::nullopt;
        return v.toString();
    };
    // One element that is not a string rejects the whole list; leaving it out would shift the
    // index of each later choice, and FXParam::text picks choices by index.
    const auto texts = [](const QJsonValue& v) -> std::optional<QStringList> {
        if (!v.isArray())
            return std::nullopt;
        QStringList out;
        for (const QJsonValue& item : v.toArray()) {
            if (!item.isString())
                return std::nullopt;
            out << item.toString();
        }
        return out;
    };
    const auto integer = [](const QJsonValue& v) -> std::optional<int64_t> {
        // JSON numbers arrive as doubles: only whole values that convert exactly.
        constexpr double limit = 9007199254740992.0; // 2^53
        if (!v.isDouble())
            return std::nullopt;
        const double x = v.toDouble();
        // 2.0 is accepted as 2, while 2.5 is rejected and not rounded. The finite test and the
        // limit also keep the cast below within the range of int64_t.
        if (!std::isfinite(x) || std::trunc(x) != x || std::fabs(x) > limit)
            return std::nullopt;
        return int64_t(x);
    };
    // Evaluation stops at the first field that fails, and the partly filled parameter is thrown
    // away.
    if (!optionalField(o, QLatin1String("lo"), p.lo, number)
        || !optionalField(o, QLatin1String("hi"), p.hi, number)
        || !optionalField(o, QLatin1String("u"), p.u, text)
        || !optionalField(o, QLatin1String("items"), p.items, texts)
        || !optionalField(o, QLatin1String("d"), p.d, integer))
        return std::nullopt;
    return p;
}

std::optional<FXType> decodeType(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = requiredString(o, QLatin1String("id"));
    const auto name = requiredString(o, QLatin1String("name"));
    const QJsonValue params = o.value(QLatin1String("params"));
    if (!id || !name || !params.isArray())
        return std::nullopt;
    FXType type{*id, *name, {}};
    for (const QJsonValue& element : params.toArray()) {
        auto param = decodeParam(element);
        // A parameter's place in the list is its number on the console, so a bad one fails the
        // type instead of being skipped.
        if (!param)
            return std::nullopt;
        type.params.push_back(std::move(*param));
    }
    return type;
}

} // namespace

namespace FXTable {

std::vector<FXType> decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Text that does not parse and a top level that is not an array both give an empty catalogue.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    std::vector<FXType> out;
    for (const QJsonValue& element : doc.array()) {
        auto type = decodeType(element);
        // Returns nothing at all, because dropping one element would move each later type to a
        // wrong number.
        if (!type)
            return {};
        out.push_back(std::move(*type));
    }
    return out;
}

const std::vector<FXType>& all()
{
    // Runs once, on the first call, and C++ makes that first call thread-safe. A failed load is
    // kept as well: the catalogue then stays empty until the program ends.
    static const std::vector<FXType> catalogue = [] {
        QFile file(QStringLiteral(":/xaircore/fx.json"));
        if (!file.open(QIODevice::ReadOnly))
            return std::vector<FXType>{};
        return decode(file.readAll());
    }();
    return catalogue;
}

std::optional<FXType> type(int64_t n)
{
    const auto& list = all();
    // The sign is tested before the cast, since a negative number would turn into a huge unsigned
    // one. An empty catalogue gives no type for any number.
    if (n < 0 || uint64_t(n) >= list.size())
        return std::nullopt;
    return list[size_t(n)];
}

QString typeAddress(int64_t slot)
{
    return QStringLiteral("/fx/") + QString::number(slot) + QStringLiteral("/type");
}

QString par(int64_t slot, int64_t param)
{
    // Pads to two digits: 3 becomes "03" and 12 stays "12". Negative numbers are left unpadded,
    // and the slot is never padded.
    const QString number = param >= 0 && param < 10 ? QLatin1Char('0') + QString::number(param)
                                                     : QString::number(param);
    return QStringLiteral("/fx/") + QString::number(slot) + QStringLiteral("/par/") + number;
}

const std::vector<Group>& groups()
{
    static const std::vector<Group> list = [] {
        // Both ends are included, so range(10, 12) gives 10, 11 and 12.
        const auto range = [](int from, int to) {
            std::vector<int> out;
            for (int n = from; n <= to; ++n)
                out.push_back(n);
            return out;
        };
        // Types 31 and 32 lie among the EQ numbers but belong here, which is why the EQ group
        // below jumps from 30 to 33. Added last, they also come last in the group's text line.
        std::vector<int> dynamics = range(37, 47);
        dynamics.push_back(31);
        dynamics.push_back(32);
        // Each number from 0 to 60 occurs in exactly one group, so a type is not listed twice. A
        // new type needs an entry here, or FXCatalog puts its code in the line for the rest. The
        // order here is the order of the output lines.
        return std::vector<Group>{
            {QStringLiteral("Reverb"), range(0, 9)},
            {QStringLiteral("Delay"), range(10, 12)},
            {QStringLiteral("Modulation"), range(13, 20)},
            {QStringLiteral("Combination"), range(21, 26)},
            {QStringLiteral("EQ"), {27, 28, 29, 30, 33, 34, 35, 36}},
            {QStringLiteral("Dynamics"), dynamics},
            {QStringLiteral("Enhance"), range(48, 54)},
            {QStringLiteral("Amp \u00B7 Drive"), range(55, 58)},
            {QStringLiteral("Pitch"), {59, 60}},
        };
    }();
    return list;
}

const QStringList& geqBands()
{
    // The 31 band labels from low to high, where the position is the band index.
    static const QStringList list{
        QStringLiteral("20"),    QStringLiteral("25"),    QStringLiteral("31.5"),  QStringLiteral("40"),
        QStringLiteral("50"),    QStringLiteral("63"),    QStringLiteral("80"),    QStringLiteral("100"),
        QStringLiteral("125"),   QStringLiteral("160"),   QStringLiteral("200"),   QStringLiteral("250"),
        QStringLiteral("315"),   QStringLiteral("400"),   QStringLiteral("500"),   QStringLiteral("630"),
        QStringLiteral("800"),   QStringLiteral("1k"),    QStringLiteral("1.25k"), QStringLiteral("1.6k"),
        QStringLiteral("2k"),    QStringLiteral("2.5k"),  QStringLiteral("3.15k"), QStringLiteral("4k"),
        QStringLiteral("5k"),    QStringLiteral("6.3k"),  QStringLiteral("8k"),    QStringLiteral("10k"),
        QStringLiteral("12.5k"), QStringLiteral("16k"),   QStringLiteral("20k"),
    };
    return list;
}

// Counts from 0, unlike the parameter addresses, which start at 1: band 0 is "20", band 17 is "1k"
// and band 30 is "20k". Band 31 and negative numbers give nothing.
std::optional<QString> geqBand(int64_t band)
{
    if (band < 0 || band >= geqBands().size())
        return std::nullopt;
    return geqBands().at(qsizetype(band));
}

} // namespace FXTable
