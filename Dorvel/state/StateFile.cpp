/*
 * Turns the JSON records of a state file into OSC values and screens them against one console
 * model. accept() drives the work: each record goes through decode(), names through the name rule,
 * and the result through the address test and ValueCheck, ending as kept, ignored or bad. The
 * remaining functions answer questions about addresses. The only state is a cached address set and
 * the routing lookup passed on to ValueCheck.
 */
#include "state/StateFile.h"

#include "console/ConsoleName.h"
#include "console/Human.h"
#include "console/ParamKind.h"
#include "console/ShownText.h"
#include "console/ValueCheck.h"
#include "fx/FXTable.h"
#include "link/LinkReader.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace StateFile {

namespace {

// The bounds are tested on the 64-bit number before it is narrowed, so a long run of digits cannot
// wrap into the range.
std::optional<int> inRange(QStringView text, int lo, int hi)
{
    const std::optional<int64_t> n = AddressParts::decimal(text);
    if (!n || *n < lo || *n > hi)
        return std::nullopt;
    return int(*n);
}

// Number views of JSON: a JSON true or false counts as 1 or 0 where an
// integer is asked for.
std::optional<int32_t> integerOf(const QJsonValue& v)
{
    double d = 0;
    if (v.isBool())
        d = v.toBool() ? 1 : 0;
    else if (v.isDouble())
        d = v.toDouble();
    else
        return std::nullopt;
    // NaN would fail both range comparisons below and reach the cast, whose result would be
    // undefined.
    if (std::isnan(d))
        return std::nullopt;
    // Clamped before the cast, since converting an out-of-range double is undefined: 3000000000
    // becomes 2147483647.
    if (d >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (d <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // Fractions are cut toward zero: 2.7 gives 2 and -2.7 gives -2.
    return int32_t(std::trunc(d));
}

} // namespace

std::optional<OSC::Arg> decode(const QJsonValue& record)
{
    if (!record.isObject())
        return std::nullopt;
    const QJsonObject o = record.toObject();
    const QJsonValue t = o.value(QLatin1String("t"));
    if (!t.isString())
        return std::nullopt;
    const QString kind = t.toString();
    const QJsonValue v = o.value(QLatin1String("v"));
    if (kind == QLatin1String("f")) {
        if (!v.isDouble())
            return std::nullopt;
        // The limits apply to the narrowed float, the value that would be sent. 999999.99 rounds
        // to 1000000 as a float and is therefore refused.
        const float x = float(v.toDouble());
        if (!std::isfinite(x) || std::fabs(x) >= 1000000.0f)
            return std::nullopt;
        return OSC::Arg::f(x);
    }
    if (kind == QLatin1String("i")) {
        const std::optional<int32_t> n = integerOf(v);
        if (!n)
            return std::nullopt;
        return OSC::Arg::i(*n);
    }
    if (kind == QLatin1String("s")) {
        if (!v.isString())
            return std::nullopt;
        return OSC::Arg::s(ShownText::neutralised(v.toString()));
    }
    return std::nullopt;
}

Screened accept(const QJsonObject& values, const QSet<QString>& allowed, const MixerProfile& profile)
{
    // An FX parameter is held to the kind its slot's type in the same file
    // gives it: the load writes that type before the parameters.
    const Human::FXTypeLookup fileType = [&values](int64_t slot) -> std::optional<int64_t> {
        if (slot < 1 || slot > 8)
            return std::nullopt;
        const std::optional<OSC::Arg> type = decode(values.value(FXTable::typeAddress(int(slot))));
        // Looks in the file's raw values, so the answer does not depend on whether the loop has
        // reached the type record yet.
        return type ? type->asInt() : std::nullopt;
    };
    Screened out;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString address = it.key();
        std::optional<OSC::Arg> value = decode(it.value());
        // A name goes through the one name rule, as it would from a key:
        // what cannot stand in a name is taken out, the name itself kept.
        QString stored;
        if (value && value->isString() && ConsoleName::isName(address, profile)) {
            // The raw text is read again because decode() has already replaced the direction
            // controls, while the name rule and the change report need what the file really holds.
            stored = it.value().toObject().value(QLatin1String("v")).toString();
            value = OSC::Arg::s(ConsoleName::cleaned(stored));
        }
        // Tested before the value check, so a record for an uncovered address counts as ignored
        // even if its value is also bad. No record is counted twice.
        if (!value || (!allowed.contains(address) && !isFXParam(address))
            || address.startsWith(QLatin1String("/-"))) {
            ++out.ignored;
            continue;
        }
        if (ValueCheck::refused(address, *value, profile, fileType)) {
            ++out.badValue;
            // A name the console cannot store says why, as it would typed.
            const std::optional<ConsoleName::Kind> kind = ConsoleName::kindOf(address, profile);
            // Only a refused text at a name address can have a reason; other bad values are just
            // counted.
            const std::optional<QString> why
                = kind && value->isString() ? ConsoleName::refusal(*kind, value->text(), profile) : std::nullopt;
            if (why)
                out.refusedNames.push_back({ address, value->text(), *why });
            continue;
        }
        // Only kept values get here, so a name that was cleaned and then refused is never listed
        // as changed.
        if (ConsoleName::taken(stored).any())
            out.changedNames.push_back({ address, stored, value->text() });
        out.values.insert(address, *value);
    }
    return out;
}

bool unusable(const QString& address, const OSC::Arg& arg, const MixerProfile& profile)
{
    return ValueCheck::refused(address, arg, profile);
}

bool isLink(const QString& address)
{
    // The closing slash is part of each prefix, so a longer sibling name or the bare group address
    // does not match.
    static const char* const prefixes[] = { "/config/chlink/", "/config/buslink/", "/config/auxlink/",
                                            "/config/fxlink/", "/config/mtxlink/" };
    for (const char* prefix : prefixes) {
        if (address.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

std::optional<std::pair<int, int>> isFXParam(const QString& address)
{
    const QStringList parts = address.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    // The leading slash yields an empty first part: "/fx/1/par/01" splits into "", "fx", "1",
    // "par" and "01", five in all.
    if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != QLatin1String("fx") || parts[3] != QLatin1String("par"))
        return std::nullopt;
    const std::optional<int> slot = inRange(parts[2], 1, 8);
    const std::optional<int> n = inRange(parts[4], 1, 64);
    // Rebuilding the address enforces the one spelling: "/fx/1/par/1" parses to (1, 1), but the
    // table writes "/fx/1/par/01", so it is refused.
    if (!slot || !n || address != FXTable::par(*slot, *n))
        return std::nullopt;
    return std::make_pair(*slot, *n);
}

std::optional<int> fxTypeSlot(const QString& address)
{
    return ValueCheck::fxTypeSlot(address);
}

bool holdsX32Values(const QJsonObject& values)
{
    // Addresses shared with the XR18 are taken out, since they say nothing about the family. The
    // set is built once and kept for later calls.
    static const QSet<QString> x32Only = [] {
        const QStringList x32 = LinkReader::familyAddresses(MixerProfile::detect(QStringLiteral("X32")));
        const QStringList xair = LinkReader::familyAddresses(MixerProfile::detect(QStringLiteral("XR18")));
        QSet<QString> out(x32.begin(), x32.end());
        for (const QString& address : xair)
            out.remove(address);
        return out;
    }();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (x32Only.contains(it.key()))
            return true;
    }
    return false;
}

void setRoutingUsable(RoutingUsable lookup)
{
    ValueCheck::setRoutingUsable(std::move(lookup));
}

} // namespace StateFile
