/*
 * Turns a named FX starting point into parameter writes for one slot, and converts presets to and
 * from JSON. Resolving is all or nothing: slot, tempo and algorithm are tested first, then each
 * setting is matched to a catalogue parameter by name and encoded from real units to a console
 * argument, and a single misfit yields none. Level parameters take another path: resolving refuses
 * them, while preservedLevels carries their current values from the old algorithm to the new one.
 */
#include "presets/DorFXPreset.h"

#include "fx/FXTable.h"
#include "presets/PresetJson.h"
#include "xair/XR18Choices.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

const QString kTime = QStringLiteral("time");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first parameter named like `name` (letter case ignored), with its position.
std::optional<size_t> findParam(const FXType& type, const QString& name)
{
    for (size_t i = 0; i < type.params.size(); ++i) {
        if (sameName(type.params[i].n, name))
            return i;
    }
    return std::nullopt;
}

// An integer as its value, a float when finite and below 1e6 in magnitude.
std::optional<double> numberOf(const OSC::Arg& arg)
{
    if (arg.isInt())
        return double(arg.intValue());
    if (arg.isFloat()) {
        const std::optional<float> f = arg.asFloat();
        if (f)
            return double(*f);
    }
    return std::nullopt;
}

// The chain stops at the first member that fails, so the decoder's error describes that member and
// `p` may be left half filled; callers discard it then.
bool decodePreset(PresetJson::Decoder& d, const QJsonValue& v, DorFXPreset& p)
{
    QJsonObject o;
    return d.object(v, o)
        && d.string(o, QStringLiteral("id"), p.id)
        && d.string(o, QStringLiteral("name"), p.name)
        && d.string(o, QStringLiteral("englishName"), p.englishName)
        && d.string(o, QStringLiteral("summary"), p.summary)
        && d.string(o, QStringLiteral("algorithm"), p.algorithm)
        && d.valueMap(o, QStringLiteral("values"), p.values)
        && d.optNumber(o, QStringLiteral("beats"), p.beats);
}

} // namespace

QString DorFXPreset::Parameter::addressSuffix() const
{
    return QStringLiteral("/par/") + XR18::two(index);
}

bool DorFXPreset::isLevel(const FXParam& p)
{
    static const QStringList names{QStringLiteral("level"),    QStringLiteral("input gain"),
                                   QStringLiteral("output gain"), QStringLiteral("in gain"),
                                   QStringLiteral("out gain"), QStringLiteral("gain base")};
    // The whole name must match, whatever its case: "Level" counts, "level 2" does not.
    return names.contains(p.n.toLower());
}

std::optional<OSC::Arg> DorFXPreset::encode(const DorPresetValue& value, const FXParam& parameter)
{
    if (parameter.isList()) {
        if (!value.isText() || !parameter.items || parameter.items->isEmpty())
            return std::nullopt;
        // The item text must match exactly, case included; the third item encodes as integer 2.
        const qsizetype i = parameter.items->indexOf(value.textValue());
        if (i < 0 || i > INT32_MAX)
            return std::nullopt;
        return OSC::Arg::i(int32_t(i));
    }
    if (!value.isNumber() || !parameter.lo || !parameter.hi)
        return std::nullopt;
    const double v = value.numberValue();
    const double lo = *parameter.lo;
    const double hi = *parameter.hi;
    if (!std::isfinite(v))
        return std::nullopt;
    // Out-of-range values are refused, not clamped: a preset that does not fit
    // this algorithm's range is not applied.
    if (v < std::min(lo, hi) - 0.0001 || v > std::max(lo, hi) + 0.0001)
        return std::nullopt;
    // On a log scale from 20 to 20000, 200 gives ln 10 / ln 1000, about 0.333. The linear form
    // also handles a reversed range: with lo 10 and hi 0, 2.5 gives -7.5 / -10 = 0.75.
    double x = parameter.k == QLatin1String("log") ? std::log(v / lo) / std::log(hi / lo) : (v - lo) / (hi - lo);
    // A value just outside lo but within the 0.0001 tolerance gives a slightly negative position,
    // which becomes exactly 0.
    if (x <= 0)
        return OSC::Arg::f(0.0f);
    // NaN fails the comparison above and is caught here, for example 0 / 0 when lo, hi and the
    // value are equal. This has to precede the cap, which would turn infinity into 1.
    if (!std::isfinite(x))
        return std::nullopt;
    if (x > 1)
        x = 1;
    return OSC::Arg::f(float(x));
}

std::optional<DorFXPreset::Resolved> DorFXPreset::resolve(const MixerProfile& profile, int64_t slot, double bpm) const
{
    return resolve(profile, slot, bpm, FXTable::all());
}

std::optional<DorFXPreset::Resolved> DorFXPreset::resolve(const MixerProfile& profile, int64_t slot, double bpm,
                                                          const std::vector<FXType>& catalogue) const
{
    // X32 slots 5-8 are insert-only and never take a starting point.
    const std::vector<int> available = profile.fxSlotNumbers();
    if (slot > 4 || std::find(available.begin(), available.end(), slot) == available.end())
        return std::nullopt;
    if (!std::isfinite(bpm) || bpm < 40 || bpm > 240)
        return std::nullopt;
    // The code is looked up in the XR18 type list, and the profile maps that position to the type
    // number used by this slot.
    const qsizetype position = XR18::fxTypes().indexOf(algorithm);
    if (position < 0)
        return std::nullopt;
    const std::optional<int> number = profile.fxTableIndex(slot, position);
    if (!number || *number < 0 || size_t(*number) >= catalogue.size())
        return std::nullopt;
    const FXType& type = catalogue[size_t(*number)];
    // Guards against a profile and catalogue that disagree: the names and ranges used below must
    // belong to the preset's own algorithm.
    if (type.id != algorithm)
        return std::nullopt;

    DorPresetValues settings = values;
    // Works on the copy and overrides a stored "time". At 120 bpm, 0.75 beats gives 60000 / 120 *
    // 0.75 = 375 ms, which must still fit the parameter's range.
    if (beats)
        settings[kTime] = DorPresetValue::number(60000.0 / bpm * *beats);

    std::vector<Parameter> parameters;
    for (const auto& [key, v] : settings) {
        const std::optional<size_t> i = findParam(type, key);
        if (!i)
            return std::nullopt;
        const FXParam& p = type.params[*i];
        if (isLevel(p))
            return std::nullopt;
        const std::optional<OSC::Arg> arg = encode(v, p);
        if (!arg)
            return std::nullopt;
        parameters.push_back(Parameter{int64_t(*i) + 1, p.n, *arg});
    }
    // Settings arrive in the map's order, so they are sorted into the ascending index order that
    // Resolved promises.
    std::stable_sort(parameters.begin(), parameters.end(),
                     [](const Parameter& a, const Parameter& b) { return a.index < b.index; });
    return Resolved{slot, *number, algorithm, std::move(parameters)};
}

std::optional<std::vector<DorFXPreset::Parameter>> DorFXPreset::preservedLevels(
    const FXType& oldType, const FXType& newType, const std::function<std::optional<OSC::Arg>(int64_t)>& value)
{
    std::vector<Parameter> out;
    for (size_t i = 0; i < oldType.params.size(); ++i) {
        const FXParam& p = oldType.params[i];
        if (!isLevel(p))
            continue;
        // Without a callback every value counts as missing, so the result is none if the old type
        // has a level parameter and an empty list otherwise.
        const std::optional<OSC::Arg> current = value ? value(int64_t(i) + 1) : std::nullopt;
        const std::optional<double> x = current ? numberOf(*current) : std::nullopt;
        if (!x)
            return std::nullopt;
        const std::optional<size_t> j = findParam(newType, p.n);
        // A level the new type lacks is dropped, but its current value must still have been
        // readable.
        if (!j)
            continue;
        const FXParam& q = newType.params[*j];
        // Goes through real units because the two types may scale the same level differently;
        // copying the raw position could change the loudness.
        const std::optional<OSC::Arg> arg = encode(DorPresetValue::number(p.value(*x)), q);
        if (!arg)
            return std::nullopt;
        out.push_back(Parameter{int64_t(*j) + 1, q.n, *arg});
    }
    return out;
}

QJsonObject DorFXPreset::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("englishName"), englishName);
    o.insert(QStringLiteral("summary"), summary);
    o.insert(QStringLiteral("algorithm"), algorithm);
    o.insert(QStringLiteral("values"), PresetJson::toJson(values));
    // Left out when unset, which decoding accepts since this member is optional.
    if (beats)
        o.insert(QStringLiteral("beats"), *beats);
    return o;
}

DorExpected<DorFXPreset, QString> DorFXPreset::fromJson(const QJsonValue& json)
{
    PresetJson::Decoder d;
    DorFXPreset p;
    if (!decodePreset(d, json, p))
        return d.error().shortDescription();
    return p;
}

DorExpected<std::vector<DorFXPreset>, QString> DorFXPreset::decodeList(const QByteArray& bytes)
{
    PresetJson::DecodeError parseError;
    const std::optional<QJsonValue> root = PresetJson::parse(bytes, &parseError);
    if (!root)
        return parseError.shortDescription();
    PresetJson::Decoder d;
    QJsonObject o;
    QJsonValue list;
    QJsonArray a;
    if (!d.object(*root, o) || !d.member(o, QStringLiteral("presets"), list))
        return d.error().shortDescription();
    // Entered only after the member was found, so errors from here on are located inside
    // "presets".
    d.push(QStringLiteral("presets"));
    if (!d.array(list, a))
        return d.error().shortDescription();
    std::vector<DorFXPreset> out;
    out.reserve(size_t(a.size()));
    for (qsizetype i = 0; i < a.size(); ++i) {
        d.pushIndex(i);
        DorFXPreset p;
        if (!decodePreset(d, a.at(i), p))
            return d.error().shortDescription();
        out.push_back(std::move(p));
        // Leaves this element before the next index is entered; otherwise the indices would pile
        // up in the error's path.
        d.pop();
    }
    return out;
}
