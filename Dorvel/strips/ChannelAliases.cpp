/*
 * Converts strips to and from the short text codes that key saved display names, and reads, checks
 * and writes the JSON document that holds those names. Numbered strips go through one prefix table
 * in both directions, while the three codes without a number are handled apart. Reading copies the
 * JSON into a document and hands it back only if the whole of it passes validation, so one bad
 * entry refuses every name. Writing does not validate.
 */
#include "strips/ChannelAliases.h"

#include "console/MixerProfile.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>

#include <array>
#include <cmath>

namespace {
struct Prefix {
    const char* text;
    Strip (*make)(int64_t);
    Strip::Kind kind;
};

// No prefix here is the start of another, so the first match in strip() is the only possible one.
// A new kind needs just a row here, as code() and strip() both search this table.
const std::array<Prefix, 7>& prefixes()
{
    static const std::array<Prefix, 7> table { {
        { "ch:", &Strip::ch, Strip::Kind::ch },
        { "fxrtn:", &Strip::fxrtn, Strip::Kind::fxrtn },
        { "bus:", &Strip::bus, Strip::Kind::bus },
        { "fxsend:", &Strip::fxsend, Strip::Kind::fxsend },
        { "dca:", &Strip::dca, Strip::Kind::dca },
        { "auxin:", &Strip::auxin, Strip::Kind::auxin },
        { "mtx:", &Strip::mtx, Strip::Kind::mtx },
    } };
    return table;
}
} // namespace

QString ChannelAliases::code(const Strip& strip)
{
    switch (strip.kind()) {
    case Strip::Kind::aux:
        return QStringLiteral("aux");
    case Strip::Kind::lr:
        return QStringLiteral("lr");
    case Strip::Kind::mono:
        return QStringLiteral("mono");
    default:
        break;
    }
    // Bus 3, for example, gives "bus:3", which strip() parses back to a bus numbered 3.
    for (const Prefix& p : prefixes()) {
        if (p.kind == strip.kind())
            return QLatin1String(p.text) + QString::number(strip.number());
    }
    // A kind that is neither named above nor in the table has no code.
    return QString();
}

std::optional<Strip> ChannelAliases::strip(const QString& code)
{
    if (code == QLatin1String("aux"))
        return Strip::aux();
    if (code == QLatin1String("lr"))
        return Strip::lr();
    if (code == QLatin1String("mono"))
        return Strip::mono();
    for (const Prefix& p : prefixes()) {
        const QLatin1String prefix(p.text);
        if (!code.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(code).mid(prefix.size());
        // Nine digits at most keep the number far inside int64_t, so the conversion below cannot
        // overflow. A bare "ch:" is refused too.
        if (digits.isEmpty() || digits.size() > 9)
            return std::nullopt;
        // Compares with ASCII digits because QChar::isDigit() would also accept digits of other
        // scripts. A sign fails here as well.
        for (QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        // Whether the console has a strip of this number is not decided here; isValid() asks the
        // profile.
        return p.make(digits.toLongLong());
    }
    return std::nullopt;
}

bool ChannelAliases::validName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QList<uint> scalars = name.toUcs4();
    for (uint c : scalars) {
        const QChar::Category cat = QChar::category(char32_t(c));
        // The line and paragraph separators belong to neither category, so they are named one by
        // one. The format category includes the zero-width joiner, so emoji joined with it are
        // refused.
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || c == 0x2028 || c == 0x2029)
            return false;
    }
    // Length is counted in characters as the reader sees them, so a letter with a combining accent
    // counts once.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count > maximumLength)
            return false;
    }
    return count >= 1;
}

bool ChannelAliases::isValid() const
{
    if (version != 1)
        return false;
    const MixerProfile profile = MixerProfile::detect(model);
    if (!profile.isX32())
        return false;
    if (names.size() > maximumNames)
        return false;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        const std::optional<Strip> s = strip(it.key());
        if (!s || !profile.has(*s) || !validName(it.value()))
            return false;
    }
    return true;
}

std::optional<ChannelAliases> ChannelAliases::read(const std::optional<QJsonValue>& value)
{
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonObject o = value->toObject();
    const QJsonValue version = o.value(QLatin1String("version"));
    const QJsonValue model = o.value(QLatin1String("model"));
    const QJsonValue mixer = o.value(QLatin1String("mixer"));
    const QJsonValue names = o.value(QLatin1String("names"));
    if (!version.isDouble() || !model.isString() || !mixer.isString() || !names.isObject())
        return std::nullopt;
    const double v = version.toDouble();
    // The bound lies just under 2^53, where doubles still hold every whole number exactly, so the
    // cast below loses nothing. A version of 1.5 fails the floor test.
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9.0e15)
        return std::nullopt;
    ChannelAliases doc;
    doc.version = int64_t(v);
    doc.model = model.toString();
    doc.mixer = mixer.toString();
    const QJsonObject map = names.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        doc.names.insert(it.key(), it.value().toString());
    }
    if (!doc.isValid())
        return std::nullopt;
    return doc;
}

QJsonObject ChannelAliases::toJson() const
{
    QJsonObject map;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        map.insert(it.key(), it.value());
    QJsonObject o;
    o.insert(QLatin1String("version"), double(version));
    o.insert(QLatin1String("model"), model);
    o.insert(QLatin1String("mixer"), mixer);
    o.insert(QLatin1String("names"), map);
    return o;
}
