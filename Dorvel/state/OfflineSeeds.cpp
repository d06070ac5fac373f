/*
 * Computes the values and address sets that an offline console is loaded with or checked against,
 * all derived from the mixer profile. The sync list is the common base: stateAddresses and silent
 * extend it with the tool addresses and drop those starting with "/-". Values are either built
 * here as seeds or taken from a file through the same StateFile check that a load uses. Nothing is
 * kept between calls.
 */
#include "state/OfflineSeeds.h"

#include "console/MixerGrid.h"
#include "console/Strip.h"
#include "fx/FXTable.h"
#include "link/LinkReader.h"
#include "state/StateFile.h"
#include "x32/X32Sync.h"
#include "xair/XR18Choices.h"
#include "xair/XR18Sync.h"

namespace OfflineSeeds {

namespace {

// The single-precision value nearest to 1/6: 0 dB on the 60 dB gain law.
constexpr float zeroGain60 = 0.16666667f;
// 0 dB on the 20 dB line-input gain law.
constexpr float zeroGain20 = 0.375f;

QStringList syncList(const MixerProfile& profile)
{
    return LinkReader::familyAddresses(profile);
}

} // namespace

Values demo(const MixerProfile& profile)
{
    Values out;
    out.insert(QStringLiteral("/config/amixenable/X"), OSC::Arg::i(0));
    out.insert(QStringLiteral("/config/amixenable/Y"), OSC::Arg::i(0));
    for (int k = 1; k <= profile.channels; ++k)
        out.insert(Strip::ch(k).base() + QStringLiteral("/automix/group"), OSC::Arg::i(0));
    return out;
}

Values blank(const MixerProfile& profile)
{
    Values seeds;
    for (const Strip& strip : profile.allStrips()) {
        seeds.insert(strip.fader(), OSC::Arg::f(0.0f));
        seeds.insert(strip.name(), OSC::Arg::s(QString()));
    }
    // The source number starts at 1 on an X32 profile and at 0 elsewhere: channel 3 gets 3 or 2.
    for (int k = 1; k <= profile.channels; ++k)
        seeds.insert(Strip::ch(k).base() + QStringLiteral("/config/insrc"),
                     OSC::Arg::i(profile.isX32() ? k : k - 1));
    for (int h : profile.headamps()) {
        // Outside the X32 family, headamp 16 still gets the 60 dB law's value and headamp 17 the
        // line value 0.375.
        const bool line = !profile.isX32() && h > 16;
        seeds.insert(XR18::headampGain(h), OSC::Arg::f(line ? zeroGain20 : zeroGain60));
        // Headamps beyond the phantom range still get a gain, but no 48 V entry.
        const bool phantom = h >= 1 && (profile.isX32() ? h <= 128 : h <= profile.micPreamps);
        if (phantom)
            seeds.insert(XR18::phantom(h), OSC::Arg::i(0));
    }
    // Seeds are written as ideal values and snapped in one pass, so none can miss the grid.
    Values out;
    for (auto it = seeds.cbegin(); it != seeds.cend(); ++it)
        out.insert(it.key(), MixerGrid::snap(it.value(), it.key(), profile));
    return out;
}

QSet<QString> stateAddresses(const MixerProfile& profile, const QStringList& tools)
{
    QSet<QString> out;
    for (const QString& address : syncList(profile) + tools) {
        if (!address.startsWith(QLatin1String("/-")))
            out.insert(address);
    }
    return out;
}

Values screened(const QJsonObject& values, const QSet<QString>& allowed, const MixerProfile& profile)
{
    return StateFile::accept(values, allowed, profile).values;
}

QSet<QString> silent(const MixerProfile& profile, const QStringList& tools, const Values& held)
{
    QStringList addresses = syncList(profile) + tools;
    // FX parameters are added slot by slot, 64 each; an address listed twice collapses in the set
    // below.
    for (int slot : profile.fxSlotNumbers()) {
        for (int n = 1; n <= 64; ++n)
            addresses << FXTable::par(slot, n);
    }
    QSet<QString> out;
    for (const QString& address : std::as_const(addresses)) {
        if (!address.startsWith(QLatin1String("/-")) && !held.contains(address))
            out.insert(address);
    }
    return out;
}

} // namespace OfflineSeeds
