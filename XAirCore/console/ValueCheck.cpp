#include "console/ValueCheck.h"

#include "console/ChannelIconPolicy.h"
#include "console/ChannelNamePolicy.h"
#include "console/ConsoleName.h"
#include "console/Human.h"
#include "console/ParamKind.h"
#include "console/ShownText.h"
#include "xair/IORouting.h"
#include "xair/XR18Prefs.h"

#include <cmath>

namespace ValueCheck {

namespace {

std::optional<QList<int>> xairRouting(const MixerProfile& profile, const QString& group)
{
    for (const IORouting::Group& g : IORouting::groups(profile)) {
        if (g.id == group)
            return g.usable;
    }
    return std::nullopt;
}

RoutingUsable& routingLookup()
{
    static RoutingUsable lookup = xairRouting;
    return lookup;
}

std::optional<int> decimalIn(QStringView text, int lo, int hi)
{
    const std::optional<int64_t> n = AddressParts::decimal(text);
    if (!n || *n < lo || *n > hi)
        return std::nullopt;
    return int(*n);
}

bool routingSourceRefused(const QString& address, const OSC::Arg& arg, const MixerProfile& profile)
{
    const AddressParts parts(address);
    const QString group = parts.n() >= 2 ? parts.at(1) : QString();
    const RoutingUsable& lookup = routingLookup();
    const std::optional<QList<int>> usable = lookup ? lookup(profile, group) : std::nullopt;
    if (!usable)
        return true;
    const std::optional<int64_t> n = arg.asInt();
    return !n || !usable->contains(*n);
}

// A text the console would not keep as it stands.
bool textRefused(const OSC::Arg& arg)
{
    if (!arg.isString())
        return false;
    const QString& text = arg.text();
    if (text.size() > maximumTextBytes || text.contains(QChar(0)) || !text.isValidUtf16())
        return true;
    return text.toUtf8().size() > maximumTextBytes;
}

// The console's own preferences, snapshot bookkeeping and actions, and any
// other of its status addresses ("/-…") the kind tables do not describe (they
// give those the plain 0…1 catch-all; a network's "mode" is not a dynamics
// mode either): only the text and number tests hold there.
bool undescribed(const QString& address, const MixerProfile& profile)
{
    if (!address.startsWith(QLatin1String("/-")))
        return false;
    if (address.startsWith(QLatin1String("/-prefs/")) || address.startsWith(QLatin1String("/-snap/"))
        || address.startsWith(QLatin1String("/-action/")))
        return true;
    return profile.kind(address) == ParamKind::lin(0, 1);
}

bool notANumber(const OSC::Arg& arg)
{
    return arg.isFloat() && !std::isfinite(arg.floatValue());
}

// The first `count` characters of a text, never splitting a surrogate pair,
// then as many as fit maximumTextBytes in UTF-8.
QString cut(const QString& text, qsizetype count)
{
    qsizetype end = 0;
    qsizetype chars = 0;
    qsizetype bytes = 0;
    while (end < text.size() && chars < count) {
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        const ushort u = text[end].unicode();
        const qsizetype width = pair ? 4 : (u < 0x80 ? 1 : (u < 0x800 ? 2 : 3));
        if (bytes + width > maximumTextBytes)
            break;
        bytes += width;
        end += pair ? 2 : 1;
        ++chars;
    }
    return end == text.size() ? text : text.left(end);
}

} // namespace

std::optional<int> fxTypeSlot(const QString& address)
{
    const QStringList parts = address.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.size() != 4 || parts[1] != QLatin1String("fx") || parts[3] != QLatin1String("type"))
        return std::nullopt;
    return decimalIn(parts[2], 1, 8);
}

bool refused(const QString& address, const OSC::Arg& arg, const MixerProfile& profile,
             const Human::FXTypeLookup& fxType)
{
    if (textRefused(arg) || notANumber(arg))
        return true;
    if (ChannelNamePolicy::error(address, arg, profile))
        return true;
    // Every road cleans a name before it writes one; what still holds a
    // control, direction or line-break character came round them. A name
    // the console cannot store as it is goes nowhere either.
    if (arg.isString()) {
        if (const std::optional<ConsoleName::Kind> kind = ConsoleName::kindOf(address, profile)) {
            if (ConsoleName::cleaned(arg.text()) != arg.text() || !ConsoleName::stored(*kind, arg.text(), profile))
                return true;
        }
    }
    if (ChannelIconPolicy::handles(address, profile))
        return ChannelIconPolicy::error(address, arg, profile).has_value();
    if (undescribed(address, profile))
        return arg.isBlob();
    if (address.endsWith(QLatin1String("/config/insrc"))) {
        const std::optional<int64_t> n = arg.asInt();
        return !n || !profile.insrcUsable(*n);
    }
    if (address.endsWith(QLatin1String("/keysrc"))) {
        const std::optional<int64_t> n = arg.asInt();
        return !n || !profile.keySourceUsable(*n);
    }
    if (address.startsWith(QLatin1String("/routing/")) && address.endsWith(QLatin1String("/src")))
        return routingSourceRefused(address, arg, profile);
    if (const std::optional<int> slot = fxTypeSlot(address)) {
        const std::optional<int64_t> n = arg.asInt();
        return !n || !profile.fxType(*slot, *n);
    }
    return Human::outsideKind(address, arg, profile, fxType);
}

std::optional<OSC::Arg> received(const QString& address, const OSC::Arg& arg, const MixerProfile& profile,
                                 const Human::FXTypeLookup& fxType)
{
    if (notANumber(arg))
        return std::nullopt;
    if (!undescribed(address, profile) && Human::outsideKind(address, arg, profile, fxType))
        return std::nullopt;
    if (!arg.isString())
        return arg;
    // A name goes through the one name rule, as a name typed or read from a
    // file does (no control, line-break or direction character reaches a
    // view, a file or the AI), and is kept to the characters its console
    // stores, counted as a reader counts them, so an emoji sequence is never
    // split where it came.
    QString text = arg.text();
    qsizetype length = textLength(address, profile);
    if (const std::optional<ConsoleName::Kind> kind = ConsoleName::kindOf(address, profile)) {
        text = Human::leftGraphemes(ConsoleName::cleaned(text), ConsoleName::holds(*kind, profile).length);
        length = text.size();
    }
    const QString kept = ShownText::neutralised(cut(text, length));
    if (kept == arg.text())
        return arg;
    return OSC::Arg::s(kept);
}

qsizetype textLength(const QString& address, const MixerProfile& profile)
{
    if (address.endsWith(QLatin1String("/config/name")) && ChannelNamePolicy::isStripName(address, profile))
        return ChannelNamePolicy::x32MaximumBytes;
    if (address.startsWith(QLatin1String("/-prefs/")) || address.startsWith(QLatin1String("/-stat/networks/"))) {
        if (address == XR18Prefs::mixerName())
            return XR18Prefs::mixerNameMax;
        if (address.endsWith(QLatin1String("/ssid")))
            return XR18Prefs::ssidMax;
        if (address.endsWith(QLatin1String("/key")))
            return XR18Prefs::keyMax;
    }
    if (address.startsWith(QLatin1String("/-snap/")) && address.endsWith(QLatin1String("/scope")))
        return XR18Prefs::scopeLength;
    return maximumTextBytes;
}

void setRoutingUsable(RoutingUsable lookup)
{
    routingLookup() = lookup ? std::move(lookup) : RoutingUsable(xairRouting);
}

} // namespace ValueCheck
