// The values a fresh simulated console starts with: one per address of the
// family's sync list, derived from the address's value kind.
#include "sim/FakeXAir.h"

#include "console/Human.h"
#include "console/ParamKind.h"
#include "link/LinkReader.h"
#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Default EQ band frequencies, bands 1 to 6.
constexpr std::array<double, 6> kBandHz { 120, 500, 2000, 8000, 3000, 10000 };

float clamp01(double v)
{
    return std::isfinite(v) ? float(std::clamp(v, 0.0, 1.0)) : 0.0f;
}

OSC::Arg linDefault(const QString& a, const ParamKind::Lin& lin, const MixerProfile& profile)
{
    // Group memberships and other bit sets start empty.
    if (Human::bitMask(a, profile))
        return OSC::Arg::i(0);
    if (a.endsWith(QLatin1String("/weight")) || a.endsWith(QLatin1String("/rtntrim")) || a.contains(QLatin1String("/geq/"))
        || a.endsWith(QLatin1String("/pan")) || a.endsWith(QLatin1String("/g")))
        return OSC::Arg::f(0.5f);
    // Headamps start at +20 dB.
    if (a.startsWith(QLatin1String("/headamp")))
        return OSC::Arg::f(clamp01((20.0 - lin.lo) / (lin.hi - lin.lo)));
    return OSC::Arg::f(0.0f);
}

OSC::Arg logDefault(const QString& a, const ParamKind::Log& log)
{
    double target = 0;
    if (a.endsWith(QLatin1String("/f"))) {
        const AddressParts parts(a);
        int64_t band = 1;
        if (parts.n() >= 2) {
            if (const auto n = AddressParts::decimal(parts.prev()); n && *n >= 1)
                band = std::min<int64_t>(*n, 6);
        }
        target = kBandHz[size_t(band - 1)];
    } else if (a.endsWith(QLatin1String("/q"))) {
        target = 2.0;
    } else if (a.endsWith(QLatin1String("/hpf"))) {
        target = 80.0;
    } else {
        return OSC::Arg::f(0.3f);
    }
    return OSC::Arg::f(clamp01(std::log(target / log.lo) / std::log(log.hi / log.lo)));
}

OSC::Arg choiceDefault(const QString& a, const MixerProfile& profile)
{
    if (profile.isX32() && a.endsWith(QLatin1String("/config/icon")))
        return OSC::Arg::i(1);
    if (a.endsWith(QLatin1String("/tap"))) {
        const AddressParts parts(a);
        if (const auto n = AddressParts::decimal(parts.prev()))
            return OSC::Arg::i(*n < 7 ? 2 : 4);
    }
    if (a.endsWith(QLatin1String("/type")) && a.contains(QLatin1String("/eq/")))
        return OSC::Arg::i(2);
    return OSC::Arg::i(0);
}

// An X32 send's own switch, "…/mix/NN/on" (bus and matrix sends alike).
bool sendSwitch(const QString& a)
{
    const QStringList parts = a.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype n = parts.size();
    return n >= 3 && parts[n - 1] == QLatin1String("on") && parts[n - 3] == QLatin1String("mix")
        && parts[n - 2].size() == 2 && parts[n - 2][0].isDigit() && parts[n - 2][1].isDigit();
}

OSC::Arg toggleDefault(const QString& a, const MixerProfile& profile)
{
    // A fresh X32 scene has every send switched on at -oo ("/ch/01/mix/01 ON -oo"):
    // the level alone decides what a send carries.
    const bool on = a.endsWith(QLatin1String("/mix/on")) || a.endsWith(QLatin1String("/mix/lr"))
        || (a.endsWith(QLatin1String("/on")) && a.startsWith(QLatin1String("/dca")))
        || (profile.isX32() && sendSwitch(a));
    return OSC::Arg::i(on ? 1 : 0);
}

} // namespace

QStringList FakeXAir::syncAddresses(const MixerProfile& profile)
{
    return LinkReader::familyAddresses(profile);
}

OSC::Arg FakeXAir::defaultValue(const QString& appAddress, const MixerProfile& profile)
{
    const QString& a = appAddress;
    if (a.endsWith(QLatin1String("/preamp/trim")))
        return OSC::Arg::f(0.5f);
    // The X32 table where it has a rule, the X Air kinds everywhere else.
    const ParamKind kind = profile.kind(a);
    switch (kind.which()) {
    case ParamKind::Case::lin: return linDefault(a, *kind.asLin(), profile);
    case ParamKind::Case::log: return logDefault(a, *kind.asLog());
    case ParamKind::Case::choice: return choiceDefault(a, profile);
    case ParamKind::Case::fader:
        return OSC::Arg::f(a.endsWith(QLatin1String("/level")) ? 0.0f : 0.75f);
    case ParamKind::Case::toggle: return toggleDefault(a, profile);
    case ParamKind::Case::text: return OSC::Arg::s(QString());
    }
    return OSC::Arg::f(0.0f);
}
