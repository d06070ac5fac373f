// The parameter ranges and units of console addresses (the value kind of an
// address, FX parameters from the catalogue), their masks and group counts,
// and the short value texts built from them.
#include "console/Human.h"

#include "console/Law.h"
#include "fx/FXTable.h"
#include "x32/X32Tools.h"

#include <algorithm>
#include <cmath>

namespace Human {

namespace {

// Gives positions 0 to count - 1, for masks that start at the lowest bit: a count of 4 gives 0, 1,
// 2, 3. A count of zero or less gives an empty list.
std::vector<int> firstBits(int count)
{
    std::vector<int> bits;
    for (int b = 0; b < count; ++b)
        bits.push_back(b);
    return bits;
}

// The kind an FX parameter's catalogue entry describes.
ParamKind fxParamKind(const FXParam& p)
{
    // A list entry without items becomes an empty choice, for which outsideKind accepts no
    // position. Kinds other than "list" and "log" end up as the linear range, with 0…1 standing in
    // for missing bounds.
    if (p.k == QLatin1String("list"))
        return ParamKind::choice(p.items.value_or(QStringList()));
    const double lo = p.lo.value_or(0);
    const double hi = p.hi.value_or(1);
    const QString unit = p.u.value_or(QString());
    if (p.k == QLatin1String("log"))
        return ParamKind::log(lo, hi, unit);
    return ParamKind::lin(lo, hi, unit);
}

} // namespace

// Folds the bit positions into one integer: positions 1 to 8 give 0x1FE, or 510. Positions outside
// 0…63 are skipped, because shifting a 64-bit value by that much is undefined.
uint64_t BitMask::all() const
{
    uint64_t mask = 0;
    for (int b : bits)
        if (b >= 0 && b <= 63)
            mask |= uint64_t(1) << b;
    return mask;
}

namespace {

// The most items a choice parameter of any FX type has.
int64_t longestFXList()
{
    // Worked out on the first call and kept, since the answer needs a walk through the parameters
    // of the whole catalogue.
    static const int64_t longest = [] {
        qsizetype n = 0;
        for (const FXType& type : FXTable::all())
            for (const FXParam& p : type.params)
                if (p.isList() && p.items)
                    n = std::max(n, p.items->size());
        return int64_t(n);
    }();
    return longest;
}

} // namespace

// Returns true when the argument cannot be a value of the address, by type or by range. On a
// linear address a float is a normalised position and must lie in 0…1, while an integer is taken
// in real units or as a mask. Lists and switches take a position.
bool outsideKind(const QString& address, const OSC::Arg& arg, const MixerProfile& profile, const FXTypeLookup& fxType)
{
    const ParamKind kind = profile.kind(address);
    // A string fits a text address and nothing else does. Past this point the argument is neither
    // a string nor a blob.
    if (kind.isText() || arg.isString() || arg.isBlob())
        return !(kind.isText() && arg.isString());
    const auto unitRange = [&] {
        // Written as a negated in-range test so that not-a-number, which fails both comparisons,
        // counts as outside.
        if (arg.isFloat())
            return !(arg.floatValue() >= 0.0f && arg.floatValue() <= 1.0f);
        return !(arg.intValue() >= 0 && arg.intValue() <= 1);
    };
    // A position in a list or a switch: a whole number, as an integer or a
    // float without fraction.
    const auto whole = [&]() -> std::optional<int64_t> {
        if (arg.isFloat() && arg.floatValue() != std::round(arg.floatValue()))
            return std::nullopt;
        return arg.asInt();
    };
    const AddressParts a(address);
    if (a.n() == 4 && a.at(0) == QLatin1String("fx") && a.at(2) == QLatin1String("par")) {
        const std::optional<FXParam> param = fxType ? spec(address, fxType, profile).param : std::nullopt;
        // With the slot's FX type known, a list accepts positions 0 to size - 1: with five items 4
        // passes and 5 is outside.
        if (param && param->isList()) {
            const std::optional<int64_t> n = whole();
            return !n || *n < 0 || *n >= param->items.value_or(QStringList()).size();
        }
        if (arg.isFloat())
            return unitRange();
        // An integer is outside for a parameter known not to be a list. If the parameter could not
        // be looked up, the integer may still be a list position, so it passes when the longest
        // list in the catalogue could hold it.
        return param.has_value() || arg.intValue() < 0 || arg.intValue() >= longestFXList();
    }
    switch (kind.which()) {
    case ParamKind::Case::fader:
    case ParamKind::Case::log:
        return unitRange();
    case ParamKind::Case::lin: {
        if (arg.isFloat())
            return unitRange();
        const int64_t n = arg.intValue();
        // Only bits of the layout may be set. With 4 DCAs all() is 15, so 9 passes and 16 is
        // outside. Negative numbers are refused before the cast to unsigned.
        if (const auto layout = bitMask(address, profile))
            return n < 0 || (uint64_t(n) & ~layout->all()) != 0;
        // The tables' catch-all for addresses they do not describe is a
        // plain 0…1 range; a whole number there says nothing about its range.
        const ParamKind::Lin& r = *kind.asLin();
        if (r == ParamKind::Lin {})
            return false;
        // The ends are sorted first because a range may run downwards, with lo above hi.
        return double(n) < std::min(r.lo, r.hi) || double(n) > std::max(r.lo, r.hi);
    }
    case ParamKind::Case::choice: {
        const std::optional<int64_t> n = whole();
        return !n || *n < 0 || *n >= kind.asChoice()->items.size();
    }
    case ParamKind::Case::toggle: {
        const std::optional<int64_t> n = whole();
        return !n || (*n != 0 && *n != 1);
    }
    case ParamKind::Case::text: break;
    }
    return false;
}

// Finds the kind of an address and, for an FX parameter, its catalogue entry. The path runs from
// the slot to its type value, then to the catalogue index and the parameter number. If a step has
// no answer, the profile's own kind is returned without an entry.
Spec spec(const QString& address, const FXTypeLookup& fxType, const MixerProfile& profile)
{
    // Only an FX slot's type and parameters are looked up by their parts;
    // every other address (nearly all a reply describes) goes straight to
    // its kind without being split first.
    QStringView rest(address);
    while (rest.startsWith(u'/'))
        rest = rest.mid(1);
    if (!rest.startsWith(u"fx/"))
        return { profile.kind(address), std::nullopt };
    const AddressParts a(address);
    if (a.n() == 3 && a.at(0) == QLatin1String("fx") && a.at(2) == QLatin1String("type")) {
        if (const auto slot = AddressParts::decimal(a.at(1)))
            return { ParamKind::choice(profile.fxTypeNames(*slot)), std::nullopt };
    }
    if (a.n() == 4 && a.at(0) == QLatin1String("fx") && a.at(2) == QLatin1String("par") && fxType) {
        const auto slot = AddressParts::decimal(a.at(1));
        const auto number = AddressParts::decimal(a.at(3));
        if (slot && number) {
            if (const auto value = fxType(*slot)) {
                const auto index = profile.fxTableIndex(*slot, *value);
                const std::vector<FXType>& table = FXTable::all();
                if (index && *index >= 0 && size_t(*index) < table.size()) {
                    const std::vector<FXParam>& params = table[size_t(*index)].params;
                    // Parameter numbers start at 1 and the vector at 0, so number 1 is params[0].
                    // With 6 parameters, number 7 falls back to the profile's kind.
                    if (*number >= 1 && uint64_t(*number) <= params.size()) {
                        const FXParam& p = params[size_t(*number - 1)];
                        return { fxParamKind(p), p };
                    }
                }
            }
        }
    }
    return { profile.kind(address), std::nullopt };
}

// Gives the layout of an address whose integer is a set of bits. The two group masks apply to both
// families, the rest to the X32 family. outsideKind and describeAs ask here before they read an
// integer as a plain range.
std::optional<BitMask> bitMask(const QString& address, const MixerProfile& profile)
{
    if (address.endsWith(QLatin1String("/grp/dca")))
        return BitMask { firstBits(profile.dcas), std::nullopt, QStringLiteral("DCA") };
    if (address.endsWith(QLatin1String("/grp/mute")))
        return BitMask { firstBits(profile.muteGroups), std::nullopt, QStringLiteral("뮤트 그룹") };
    if (!profile.isX32())
        return std::nullopt;
    if (address.startsWith(QLatin1String("/-show/showfile/scene/")) && address.endsWith(QLatin1String("/safes"))) {
        // The scene-safe items start at bit 1.
        static const QStringList names = { "Talkback",      "Effects",     "Mix Buses",    "Chan Process",
                                           "Configuration", "Preamp (HA)", "Output Patch", "Routing I/O" };
        // Names run in step with the list of positions, not with the bit numbers: bit 3 is the
        // third position and so "Mix Buses".
        return BitMask { { 1, 2, 3, 4, 5, 6, 7, 8 }, names, QStringLiteral("Safes") };
    }
    if (address.startsWith(QLatin1String("/config/talk/")) && address.endsWith(QLatin1String("/destmap"))) {
        const QStringList& dests = X32::talkDest();
        return BitMask { firstBits(int(dests.size())), dests, QStringLiteral("토크백 보낼 곳") };
    }
    if (address.startsWith(QLatin1String("/-libs/")) && address.endsWith(QLatin1String("/flags")))
        return BitMask { firstBits(16), std::nullopt, QStringLiteral("프리셋 flags") };
    return std::nullopt;
}

std::optional<int> groupCount(const QString& address, const MixerProfile& profile)
{
    if (address.endsWith(QLatin1String("/grp/dca")))
        return profile.dcas;
    if (address.endsWith(QLatin1String("/grp/mute")))
        return profile.muteGroups;
    return std::nullopt;
}

// Looks at the address from its end, so the strip in front may have one part or two: `/lr/eq/2/g`
// and `/ch/01/eq/2/g` both match, while `/ch/01/eq/g` has no band number and does not.
bool isEQGain(const QString& address)
{
    const AddressParts a(address);
    const qsizetype n = a.n();
    return n >= 4 && a.at(n - 3) == QLatin1String("eq") && AddressParts::decimal(a.at(n - 2))
        && a.last() == QLatin1String("g");
}

QString fmt(double v)
{
    // The magnitude picks the decimals, so both signs read alike: 3.14159 gives "3.14", -42.19
    // gives "-42.2" and 250.4 gives "250".
    const double m = std::fabs(v);
    return Law::fixedText(v, m >= 100 ? 0 : m >= 10 ? 1 : 2);
}

QString describe(const QString& address, const std::optional<OSC::Arg>& arg, const FXTypeLookup& fxType,
                 const MixerProfile& profile)
{
    if (!arg)
        return QStringLiteral("?");
    return describeAs(address, *arg, spec(address, fxType, profile).kind, profile);
}

QString describeAs(const QString& address, const OSC::Arg& value, const ParamKind& kind, const MixerProfile& profile)
{
    const OSC::Arg* arg = &value;
    switch (kind.which()) {
    case ParamKind::Case::choice: {
        const QStringList& items = kind.asChoice()->items;
        const int64_t i = arg->asInt().value_or(0);
        // A position beyond the list is shown as its number, so an unknown choice stays visible.
        if (i >= 0 && i < items.size())
            return items[qsizetype(i)];
        return QString::number(i);
    }
    case ParamKind::Case::fader:
        return withUnit(Law::faderText(Law::faderDB(arg->asFloat().value_or(0)), true),
                        QString::fromUtf8(decibel().symbol));
    case ParamKind::Case::toggle: {
        const auto i = arg->asInt();
        return i && *i != 0 ? QStringLiteral("on") : QStringLiteral("off");
    }
    case ParamKind::Case::text:
        return arg->asString().value_or(QString());
    case ParamKind::Case::lin: {
        const ParamKind::Lin& r = *kind.asLin();
        if (address.endsWith(QLatin1String("/pan"))) {
            // With a range of -100 to 100, a position of 0.25 gives -50 and reads "L50". The test
            // for 0 below also catches the negative zero that rounding -0.3 leaves. A value that
            // is no number falls back to 0.5, the centre of a symmetric range.
            const double v = std::round(Law::lin(arg->asFloat().value_or(0.5f), r.lo, r.hi));
            // Formatted as a double: no integer conversion of an unchecked range.
            if (v == 0)
                return QStringLiteral("C");
            return (v < 0 ? QStringLiteral("L") : QStringLiteral("R")) + Law::fixedText(std::fabs(v), 0);
        }
        if (const auto layout = bitMask(address, profile)) {
            const uint64_t mask = uint64_t(arg->asInt().value_or(0));
            QStringList selected;
            // Walks the layout rather than the raw bits, so items come out in layout order.
            // Without names they are numbered from 1: a DCA mask of 5 has bits 0 and 2 set and
            // reads "1,3".
            for (int k = 0; k < layout->count(); ++k) {
                const int b = layout->bits[size_t(k)];
                if (b < 0 || b > 63 || ((mask >> b) & 1) == 0)
                    continue;
                if (layout->names && k < layout->names->size())
                    selected << layout->names->at(k);
                else
                    selected << QString::number(k + 1);
            }
            return selected.isEmpty() ? QStringLiteral("none") : selected.join(QLatin1Char(','));
        }
        return withUnit(fmt(Law::lin(arg->asFloat().value_or(0), r.lo, r.hi)), r.unit);
    }
    case ParamKind::Case::log: {
        const ParamKind::Log& r = *kind.asLog();
        const double v = Law::log(arg->asFloat().value_or(0), r.lo, r.hi);
        // An EQ band's Q as the console and the EQ page show it: one decimal
        // below 10, whole numbers from 10 (the step nearest 2 is 1.96, shown 2.0).
        if (address.endsWith(QLatin1String("/q")) && address.contains(QLatin1String("/eq/")))
            return withUnit(Law::fixedText(v, std::fabs(v) < 10 ? 1 : 0), r.unit);
        // An EQ band's frequency and the low cut's as the EQ page shows them
        // ("5k02", "100.8"), so a value reads the same in every sheet.
        if ((address.endsWith(QLatin1String("/f")) && address.contains(QLatin1String("/eq/")))
            || address.endsWith(QLatin1String("/preamp/hpf")))
            return withUnit(Law::eqHzText(v), r.unit);
        return withUnit(fmt(v), r.unit);
    }
    }
    return QString();
}

} // namespace Human
