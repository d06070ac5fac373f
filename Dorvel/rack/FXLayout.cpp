/*
 * Turns the JSON of a rack layout into an FXLayout and remembers the outcome per type id. of()
 * looks in the cache, and on a miss reads the file and passes its bytes to decode(), which is put
 * together from the small readers above it. A false from one of these readers travels up through
 * layoutControl() or straight to decode() and drops the whole layout. The cache empties itself
 * when the resource generation has changed.
 */
#include "rack/FXLayout.h"

#include "rack/RackResources.h"

#include <QJsonArray>

namespace {

using RackResources::Json::Got;

// An entry that holds no layout records a failed attempt; an id without an entry has not been
// asked for yet.
struct LayoutCache {
    int generation = -1;
    QHash<QString, std::optional<FXLayout>> entries;
};

LayoutCache& layoutCache()
{
    static LayoutCache cache;
    // The generation is compared at each access, so nobody has to tell the cache about a change.
    // An iterator or reference into the entries must not be kept across another access, which may
    // clear them.
    if (cache.generation != RackResources::generation()) {
        cache.entries.clear();
        cache.generation = RackResources::generation();
    }
    return cache;
}

// Each reader: true when the member is absent or fits; false on a wrong type.
template<class T, class F>
bool layoutOptional(const QJsonObject& o, const QString& key, std::optional<T>& out, F get)
{
    T v {};
    const Got got = get(o, key, v);
    if (got == Got::wrong)
        return false;
    // Only a good value is written; for an absent member `out` stays empty and the reader still
    // succeeds.
    if (got == Got::ok)
        out = v;
    return true;
}

bool layoutNumber(const QJsonObject& o, const QString& key, std::optional<double>& out)
{
    return layoutOptional(o, key, out, RackResources::Json::number);
}

bool layoutInteger(const QJsonObject& o, const QString& key, std::optional<int64_t>& out)
{
    return layoutOptional(o, key, out, RackResources::Json::integer);
}

bool layoutString(const QJsonObject& o, const QString& key, std::optional<QString>& out)
{
    return layoutOptional(o, key, out, RackResources::Json::string);
}

bool layoutBoolean(const QJsonObject& o, const QString& key, std::optional<bool>& out)
{
    return layoutOptional(o, key, out, RackResources::Json::boolean);
}

// An array member whose every element passes `element`.
template<class T, class F>
bool layoutArray(const QJsonObject& o, const QString& key, std::optional<std::vector<T>>& out, F element)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isArray())
        return false;
    std::vector<T> list;
    for (const QJsonValue& e : v.toArray()) {
        // One bad element refuses the array instead of being skipped, so positions in the list
        // stay those of the file: [1, "x", 3] gives false and leaves `out` untouched.
        std::optional<T> item = element(e);
        if (!item)
            return false;
        list.push_back(std::move(*item));
    }
    out = std::move(list);
    return true;
}

std::optional<double> layoutNumberElement(const QJsonValue& v)
{
    // The number reader works on a named member, so the element is wrapped in a one-member object
    // to get the same type rules. A null element counts as absent there and is therefore refused
    // here.
    QJsonObject wrap { { QStringLiteral("v"), v } };
    double d = 0;
    return RackResources::Json::number(wrap, QStringLiteral("v"), d) == Got::ok ? std::optional(d) : std::nullopt;
}

std::optional<int64_t> layoutIntegerElement(const QJsonValue& v)
{
    QJsonObject wrap { { QStringLiteral("v"), v } };
    int64_t n = 0;
    return RackResources::Json::integer(wrap, QStringLiteral("v"), n) == Got::ok ? std::optional(n) : std::nullopt;
}

std::optional<QString> layoutStringElement(const QJsonValue& v)
{
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

bool layoutStrings(const QJsonObject& o, const QString& key, std::optional<QStringList>& out)
{
    std::optional<std::vector<QString>> list;
    if (!layoutArray(o, key, list, layoutStringElement))
        return false;
    // An empty array gives a list that is present but empty, which readers can tell from an absent
    // one.
    if (list)
        out = QStringList(list->begin(), list->end());
    return true;
}

// A colour needs at least its three channels.
bool layoutColor(const QJsonObject& o, const QString& key, std::optional<std::vector<double>>& out)
{
    if (!layoutArray(o, key, out, layoutNumberElement))
        return false;
    // An absent colour passes, [1, 0.5] fails, and values beyond the third are kept.
    return !out || out->size() >= 3;
}

bool layoutBox(const QJsonObject& o, const QString& key, std::optional<FXLayout::Box>& out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isObject())
        return false;
    const QJsonObject b = v.toObject();
    FXLayout::Box box;
    using RackResources::Json::number;
    // The box itself is optional, but once given it needs all four numbers; without "h" the layout
    // fails.
    if (number(b, QStringLiteral("x"), box.x) != Got::ok || number(b, QStringLiteral("y"), box.y) != Got::ok
        || number(b, QStringLiteral("w"), box.w) != Got::ok || number(b, QStringLiteral("h"), box.h) != Got::ok)
        return false;
    out = box;
    return true;
}

std::optional<FXLayout::Control> layoutControl(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    FXLayout::Control c;
    // Comparing with Got::ok refuses an absent member as well as a wrong type, which is what makes
    // these two required.
    if (RackResources::Json::integer(o, QStringLiteral("p"), c.p) != Got::ok
        || RackResources::Json::string(o, QStringLiteral("type"), c.type) != Got::ok)
        return std::nullopt;
    // The chain stops at the first failure and the half-filled control is then discarded, so
    // callers get a complete one or none.
    const bool ok = layoutNumber(o, QStringLiteral("x"), c.x) && layoutNumber(o, QStringLiteral("y"), c.y)
        && layoutString(o, QStringLiteral("strip"), c.strip) && layoutNumber(o, QStringLiteral("scale"), c.scale)
        && layoutNumber(o, QStringLiteral("len"), c.len) && layoutNumber(o, QStringLiteral("w"), c.w)
        && layoutNumber(o, QStringLiteral("h"), c.h) && layoutStrings(o, QStringLiteral("sprites"), c.sprites)
        && layoutInteger(o, QStringLiteral("on"), c.on)
        && layoutArray(o, QStringLiteral("lit"), c.lit, layoutIntegerElement)
        && layoutColor(o, QStringLiteral("color"), c.color) && layoutNumber(o, QStringLiteral("font"), c.font)
        && layoutString(o, QStringLiteral("align"), c.align) && layoutBoolean(o, QStringLiteral("unit"), c.unit)
        && layoutString(o, QStringLiteral("text"), c.text)
        && layoutArray(o, QStringLiteral("ys"), c.ys, layoutNumberElement)
        && layoutArray(o, QStringLiteral("vals"), c.vals, layoutNumberElement)
        && layoutNumber(o, QStringLiteral("mul"), c.mul);
    return ok ? std::optional(std::move(c)) : std::nullopt;
}

} // namespace

std::optional<FXLayout> FXLayout::decode(const QByteArray& json)
{
    const std::optional<QJsonObject> root = RackResources::Json::object(json);
    if (!root)
        return std::nullopt;
    FXLayout layout;
    if (RackResources::Json::string(*root, QStringLiteral("id"), layout.id) != Got::ok
        || RackResources::Json::string(*root, QStringLiteral("image"), layout.image) != Got::ok)
        return std::nullopt;
    // Held in an optional to tell a missing "controls", which is an error, from an empty array,
    // which is a valid layout without controls.
    std::optional<std::vector<Control>> controls;
    if (!layoutArray(*root, QStringLiteral("controls"), controls, layoutControl) || !controls)
        return std::nullopt;
    layout.controls = std::move(*controls);
    if (!layoutBox(*root, QStringLiteral("lcd"), layout.lcd) || !layoutColor(*root, QStringLiteral("lcdColor"), layout.lcdColor)
        || !layoutStrings(*root, QStringLiteral("labels"), layout.labels)
        || !layoutBox(*root, QStringLiteral("lit"), layout.lit))
        return std::nullopt;
    return layout;
}

std::optional<FXLayout> FXLayout::of(const QString& id)
{
    LayoutCache& cache = layoutCache();
    // A remembered failure is returned too, so a broken file is not read again until the
    // generation changes.
    if (const auto it = cache.entries.constFind(id); it != cache.entries.constEnd())
        return *it;
    QString name = id;
    // The type id "A/B" is looked for as "A-B", while the cache entry keeps the id as it was
    // given.
    name.replace(u'/', u'-');
    std::optional<FXLayout> layout;
    if (const std::optional<QByteArray> data = RackResources::read(QStringLiteral("fxlayout"), name, QStringLiteral("json"))) {
        layout = decode(*data);
        // The warning is for a file that was read but did not decode; without data the layout just
        // stays empty.
        if (!layout)
            RackResources::warnOnce(QStringLiteral("fxlayout/") + name, QStringLiteral("is not a valid rack layout"));
    }
    // Stored whatever the outcome, which is what makes failures count as answered.
    cache.entries.insert(id, layout);
    return layout;
}

// Hands out the live table, not a copy: later calls to of() add to it and a new generation clears
// it.
const QHash<QString, std::optional<FXLayout>>& FXLayout::cache()
{
    return layoutCache().entries;
}
