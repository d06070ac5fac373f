// The demo mix of an X Air console: a small live event with hosts' and
// wireless microphones, a podium and a lectern, a band, laptop playback,
// background music, four effects, monitor, lobby and recording buses, DCA and
// mute groups, a solo, a sub-group, automix and plausible setup pages.
#include "sim/FakeXAir.h"

#include "console/SendTarget.h"
#include "console/Strip.h"
#include "xair/IORouting.h"
#include "xair/XR18Choices.h"
#include "xair/XR18Prefs.h"

#include <algorithm>
#include <array>

namespace {

// One row per channel, with row 0 as channel 1. An empty name marks the channel as unused, which
// also turns off its low cut and equaliser in demo().
struct DemoChannel {
    const char* name;
    int color;
    // Position on the 0 to 1 fader scale, not dB.
    double fader;
};

// Colours are indices of the strip colour choice (OFF, RD, GN, YE, BL, MG, CY, WH).
constexpr std::array<DemoChannel, 16> kChannels { {
    { "MC 1", 3, 0.72 },     { "MC 2", 3, 0.70 },     { "MC 3", 3, 0.68 },   { "MC 4", 3, 0.66 },
    { "WL 5", 3, 0.60 },     { "WL 6", 3, 0.60 },     { "PODIUM", 6, 0.74 }, { "LECTERN", 6, 0.70 },
    { "VOCAL", 1, 0.78 },    { "GTR", 2, 0.62 },      { "BASS", 2, 0.64 },   { "KEYS L", 5, 0.58 },
    { "KEYS R", 5, 0.58 },   { "LAPTOP L", 4, 0.55 }, { "LAPTOP R", 4, 0.55 }, { "", 0, 0.0 },
} };

// One effect per slot. The name is written to both the return and the send, so the two always
// match.
struct DemoFX {
    const char* name;
    int type; // position in the X Air FX type list
};
constexpr std::array<DemoFX, 4> kFX { { { "PLATE", 5 }, { "HALL", 0 }, { "DELAY", 10 }, { "CHORUS", 13 } } };

constexpr std::array<const char*, 6> kBuses { "MON 1", "MON 2", "MON 3", "MON 4", "LOBBY", "REC" };
constexpr std::array<const char*, 4> kDCAs { "MICS", "BAND", "PLAYBACK", "FX" };

// The type is 1 for folders, including the parent entry "..", and 0 for audio files.
struct USBFile {
    const char* name;
    int type;
};
constexpr std::array<USBFile, 6> kUSBFiles { {
    { "..", 1 }, { "SOUNDCHECK", 1 }, { "SERVICE_1013.wav", 0 }, { "SERVICE_1020.wav", 0 },
    { "REHEARSAL_1019.wav", 0 }, { "BGM_LOOP.wav", 0 },
} };

// One row of the wireless scan as the network page lists it. Slots without a row are filled with
// an empty one.
struct ScanResult {
    const char* ssid;
    int strength;
    int flags;
};
constexpr std::array<ScanResult, 4> kNetworks { {
    { "HOME-5G", 78, 4 }, { "HOME-2G", 64, 4 }, { "iptime", 41, 4 }, { "CAFE_FREE", 22, 0 },
} };

using Octets = std::array<int, 4>;
constexpr Octets kAddress { 192, 168, 1, 1 };
constexpr Octets kMask { 255, 255, 255, 0 };
constexpr Octets kGateway { 192, 168, 1, 254 };

OSC::Arg i(int n) { return OSC::Arg::i(n); }
OSC::Arg f(double x) { return OSC::Arg::f(float(x)); }
OSC::Arg s(const QString& text) { return OSC::Arg::s(text); }

// Builds the same two-digit form as the literal channel keys in this code; both must agree, or a
// later step would add a second entry instead of changing the first.
QString ch(int n) { return QStringLiteral("/ch/") + XR18::two(n); }

// An address is not stored as text: each octet has its own integer entry, and k runs from 0 for
// the first octet to 3 for the last.
void ip(FakeXAir::Values& values, const XR18Prefs::Net& net, XR18Prefs::IPField field, const Octets& octets)
{
    for (int k = 0; k < 4; ++k)
        values.insert(net.ip(field, k), i(octets[size_t(k)]));
}

// The wireless client and the wired port share these three values; the access point gets no such
// block.
void ipBlock(FakeXAir::Values& values, const XR18Prefs::Net& net)
{
    ip(values, net, XR18Prefs::IPField::addr, kAddress);
    ip(values, net, XR18Prefs::IPField::mask, kMask);
    ip(values, net, XR18Prefs::IPField::gateway, kGateway);
}

// Skips the write when the strip has no such address, so a send the model lacks leaves no entry.
void put(FakeXAir::Values& values, const std::optional<QString>& address, const OSC::Arg& value)
{
    if (address)
        values.insert(*address, value);
}

} // namespace

// Writes the mixer strips and then hands over to demoPrefs for the setup pages. Routing, automix,
// USB and the sub-group are separate functions that this one does not call. Later steps adjust
// what the channel table wrote.
void FakeXAir::demo(Values& values, const MixerProfile& profile, const QString& name)
{
    // 1. The channel table.
    for (int index = 0; index < profile.channels && index < int(kChannels.size()); ++index) {
        // The loop stops at the shorter of table and profile, so a smaller console takes only the
        // first rows. The index counts from 0, the address from 1.
        const DemoChannel& row = kChannels[size_t(index)];
        const QString label = QString::fromUtf8(row.name);
        const QString base = ch(index + 1);
        values.insert(base + QStringLiteral("/config/name"), s(label));
        values.insert(base + QStringLiteral("/config/color"), i(row.color));
        // Sources count from 0 here, so channel 1 has source 0; the X32 demo counts them from 1.
        values.insert(base + QStringLiteral("/config/insrc"), i(index));
        values.insert(base + QStringLiteral("/mix/fader"), label.isEmpty() ? f(0) : f(row.fader));
        // Low cut is meant for microphones, so names beginning with BASS, KEYS or LAPTOP are left
        // out, as is an empty name. The test reads the label: renaming a channel can switch its
        // filter.
        const bool lowCut = !label.isEmpty() && !label.startsWith(QLatin1String("BASS"))
            && !label.startsWith(QLatin1String("KEYS")) && !label.startsWith(QLatin1String("LAPTOP"));
        values.insert(base + QStringLiteral("/preamp/hpon"), i(lowCut ? 1 : 0));
        // Covers channels 1 to 9, the speech microphones and the vocal. The compressor is set on
        // all of them, phantom power only where the model has a preamp for that channel.
        if (index <= 8) {
            if (index < profile.micPreamps)
                values.insert(XR18::phantom(index + 1), i(0));
            values.insert(base + QStringLiteral("/dyn/on"), i(1));
        }
        values.insert(base + QStringLiteral("/eq/on"), i(label.isEmpty() ? 0 : 1));
    }

    // 2. Channel 2 muted.
    values.insert(QStringLiteral("/ch/02/mix/on"), i(0));

    // 3. Mute groups (bit 0 is group 1).
    const auto muteGroup = [&](int channel, int mask) {
        // Smaller models have fewer channels: with 12 of them, the call for channel 13 writes
        // nothing instead of adding a strip that does not exist.
        if (channel <= profile.channels)
            values.insert(ch(channel) + QStringLiteral("/grp/mute"), i(mask));
    };
    for (int n = 1; n <= 6; ++n)
        muteGroup(n, 1);
    // Bit 1, so group 2, holds the vocal and the band. Podium and lectern, channels 7 and 8,
    // belong to no mute group.
    for (int n = 9; n <= 13; ++n)
        muteGroup(n, 2);
    // Playback is group 3, bit 2, hence 4: the aux return together with the two laptop channels.
    values.insert(QStringLiteral("/rtn/aux/grp/mute"), i(4));
    muteGroup(14, 4);
    muteGroup(15, 4);
    // Mask 8 is bit 3, so group 4.
    for (int k = 1; k <= 4; ++k)
        values.insert(QStringLiteral("/rtn/") + QString::number(k) + QStringLiteral("/grp/mute"), i(8));

    // 4. Channel 1 soloed; mute group 4 (the FX returns) engaged.
    values.insert(QStringLiteral("/-stat/solosw/01"), i(1));
    // This address takes the group number, while the strips hold a mask: group 4 here matches 1 <<
    // 3 = 8 above. The FX returns therefore start muted by their group.
    values.insert(QStringLiteral("/config/mute/4"), i(1));

    // 5. Channel 1 processing: a cut at 650 Hz, a lift at 3.2 kHz, a compressor.
    values.insert(QStringLiteral("/ch/01/eq/2/g"), f(0.35));
    // Logarithmic scale from 20 Hz to 20 kHz: 20 × 1000^0.50396 is about 650 Hz.
    values.insert(QStringLiteral("/ch/01/eq/2/f"), f(0.50396115));
    // Gain is flat at 0.5, so 0.583 is a lift and the 0.35 of band 2 a cut.
    values.insert(QStringLiteral("/ch/01/eq/3/g"), f(0.5833333));
    // By the same scale, 20 × 1000^0.73471 is about 3200 Hz.
    values.insert(QStringLiteral("/ch/01/eq/3/f"), f(0.73470664));
    values.insert(QStringLiteral("/ch/01/dyn/thr"), f(0.7));
    // The ratio is an integer position in a list of choices, unlike the threshold, which is a
    // float from 0 to 1.
    values.insert(QStringLiteral("/ch/01/dyn/ratio"), i(6));

    // 6. Background music on the aux return.
    values.insert(QStringLiteral("/rtn/aux/config/name"), s(QStringLiteral("BGM")));
    values.insert(QStringLiteral("/rtn/aux/config/color"), i(1));
    values.insert(QStringLiteral("/rtn/aux/mix/fader"), f(0.68));

    // 7. Four effects.
    for (int k = 1; k <= int(kFX.size()); ++k) {
        const DemoFX& fx = kFX[size_t(k - 1)];
        const QString number = QString::number(k);
        const QString label = QString::fromUtf8(fx.name);
        values.insert(QStringLiteral("/rtn/") + number + QStringLiteral("/config/name"), s(label));
        values.insert(QStringLiteral("/rtn/") + number + QStringLiteral("/config/color"), i(2));
        values.insert(QStringLiteral("/rtn/") + number + QStringLiteral("/mix/fader"), f(0.75));
        values.insert(QStringLiteral("/fxsend/") + number + QStringLiteral("/config/name"), s(label));
        // The type number comes straight from the table. The X32 demo looks it up by name instead,
        // so a change in the type list's order has to be carried over to kFX by hand.
        values.insert(QStringLiteral("/fx/") + number + QStringLiteral("/type"), i(fx.type));
    }

    // 8. Buses.
    for (int k = 1; k <= int(kBuses.size()); ++k) {
        const QString base = QStringLiteral("/bus/") + QString::number(k);
        values.insert(base + QStringLiteral("/config/name"), s(QString::fromUtf8(kBuses[size_t(k - 1)])));
        // The four monitor buses share the colour of the speech microphones; lobby and recording
        // get another.
        values.insert(base + QStringLiteral("/config/color"), i(k <= 4 ? 3 : 4));
    }

    // 9. Monitor 1 and FX 1 sends of the first nine channels.
    for (int n = 1; n <= 9; ++n) {
        // Send 01 is bus 1, the first monitor. The effect send below asks the strip for its
        // address because effect sends are numbered apart from the buses.
        values.insert(ch(n) + QStringLiteral("/mix/01/level"), f(0.62));
        put(values, Strip::ch(n).send(SendTarget::fx(1)), f(0.5));
    }

    // 10. Main LR.
    values.insert(QStringLiteral("/lr/mix/fader"), f(0.75));
    values.insert(QStringLiteral("/lr/config/name"), s(QStringLiteral("MAIN")));

    // 11. DCAs.
    for (int k = 1; k <= int(kDCAs.size()); ++k) {
        const QString base = QStringLiteral("/dca/") + QString::number(k);
        values.insert(base + QStringLiteral("/config/name"), s(QString::fromUtf8(kDCAs[size_t(k - 1)])));
        values.insert(base + QStringLiteral("/fader"), f(0.75));
    }

    // 12. Setup pages.
    demoPrefs(values, name, profile.model);
}

// Takes its addresses from XR18Prefs where that has them, so a changed key there is followed here;
// only the solo entries are spelled out.
void FakeXAir::demoPrefs(Values& values, const QString& name, const QString& model)
{
    using namespace XR18Prefs;
    values.insert(clockRate(), i(0));
    values.insert(powerOnMute(), i(0));
    values.insert(usbMode(), i(0));
    values.insert(midiConfig(), i(9));
    values.insert(hardMute(), i(0));
    values.insert(dcaMute(), i(1));
    values.insert(mixerName(), s(name));
    values.insert(netModeStat(), i(0));

    // Linked pairs share fader and mute only. The switch is recognised by the end of its address,
    // and the others are set to 0.
    for (const LinkSwitch& link : linkCfg())
        values.insert(link.address, i(link.address.endsWith(QLatin1String("fdrmute")) ? 1 : 0));

    values.insert(QStringLiteral("/config/solo/level"), f(0.75));
    values.insert(QStringLiteral("/config/solo/source"), i(1));
    values.insert(QStringLiteral("/config/solo/sourcetrim"), f(0.6));
    values.insert(QStringLiteral("/config/solo/chmode"), i(0));
    values.insert(QStringLiteral("/config/solo/busmode"), i(1));
    values.insert(QStringLiteral("/config/solo/dimatt"), f(0.5));
    values.insert(QStringLiteral("/config/solo/dim"), i(0));
    values.insert(QStringLiteral("/config/solo/mono"), i(0));
    values.insert(QStringLiteral("/config/solo/dimpfl"), i(1));
    values.insert(QStringLiteral("/config/solo/mute"), i(0));

    values.insert(Net::ap.security(), i(0));
    // The access point name starts with the model, so each demo console announces its own type.
    values.insert(Net::ap.ssid(), s(model + QStringLiteral("-5E-91-3A")));
    values.insert(Net::ap.key(), s(QString()));
    values.insert(Net::ap.channel(), i(11));

    values.insert(Net::wlan.security(), i(3));
    values.insert(Net::wlan.ssid(), s(QString()));
    values.insert(Net::wlan.key(), s(QString()));
    values.insert(Net::wlan.mode(), i(1));
    ipBlock(values, Net::wlan);

    values.insert(Net::lan.mode(), i(1));
    ipBlock(values, Net::lan);

    // The count covers only the networks found, while the loop below writes every slot. A reader
    // that goes by the count stops before the empty ones.
    values.insert(networksCount(), i(int(kNetworks.size())));
    for (int slot = 1; slot <= networkSlots; ++slot) {
        const bool found = slot <= int(kNetworks.size());
        const ScanResult blank { "", 0, 0 };
        // Both branches are const objects of one type, so the reference binds to either without a
        // copy; blank stays alive until the end of the pass.
        const ScanResult& row = found ? kNetworks[size_t(slot - 1)] : blank;
        values.insert(network(slot, QStringLiteral("ssid")), s(QString::fromUtf8(row.ssid)));
        values.insert(network(slot, QStringLiteral("strength")), i(row.strength));
        values.insert(network(slot, QStringLiteral("flags")), i(row.flags));
    }

    values.insert(updnet(), i(0));
    values.insert(wlanScan(), i(0));

    // One '+' for each scope position, scopeLength in all, so every one of the 64 snapshots starts
    // with everything included.
    const QString fullScope(scopeLength, QLatin1Char('+'));
    for (int n = 1; n <= 64; ++n)
        values.insert(snapScope(n), s(fullScope));
}

// Fills gaps in the output routing and then sets the USB returns. It has to run after the defaults
// are seeded, because the second part is meant to replace one of them.
void FakeXAir::demoRouting(Values& values, const MixerProfile& profile)
{
    // Source indices follow the aux source list: Ch 01…16 are 0…15, Aux L/R
    // 16 and 17, Bus 1…6 from 26.
    const auto keep = [&values](const QString& address, const OSC::Arg& value) {
        // An address that already has a value is left alone, so routing set earlier wins over this
        // pattern.
        if (!values.contains(address))
            values.insert(address, value);
    };
    for (const IORouting::Group& group : IORouting::groups(profile)) {
        for (int n = 1; n <= group.count; ++n) {
            // Outputs follow the source list from 0: output 1 gets channel 1, output 18 gets Aux
            // R. The cap at 17 makes any further output repeat Aux R instead of running into later
            // sources.
            int source = std::min(n - 1, 17);
            // Aux outputs carry the buses: aux 1 gets 26, bus 1, and aux 6 gets 31, bus 6. An aux
            // output beyond the bus count keeps the capped source above.
            if (group.id == QLatin1String("aux") && n <= profile.buses)
                source = 26 + n - 1;
            keep(IORouting::src(group.id, n), i(source));
            // Groups without a tap point get no such entry; the others take the model's default
            // for that address.
            if (group.hasPos)
                keep(IORouting::pos(group.id, n), FakeXAir::defaultValue(IORouting::pos(group.id, n), profile));
        }
    }
    // Channel n plays back USB track n, over the seeded default (USB 01).
    if (profile.usbAudio >= 1) {
        // A plain insert, not keep, so the seeded default is replaced. Tracks count from 0 and the
        // last one repeats: with 2 tracks, channel 1 gets 0 and channel 5 gets 1. Without the
        // surrounding check, a model with no tracks would get -1.
        for (int n = 1; n <= profile.channels; ++n)
            values.insert(ch(n) + QStringLiteral("/config/rtnsrc"), i(std::min(n, profile.usbAudio) - 1));
    }
}

// Adds extra effect sends and the automix, not meter readings. The vocal feeds hall and delay, the
// guitar feeds chorus, and the six speech microphones share one automix group.
void FakeXAir::demoMeters(Values& values)
{
    put(values, Strip::ch(9).send(SendTarget::fx(2)), f(0.55));
    put(values, Strip::ch(9).send(SendTarget::fx(3)), f(0.5));
    put(values, Strip::ch(10).send(SendTarget::fx(4)), f(0.45));
    for (int n = 1; n <= 6; ++n)
        values.insert(ch(n) + QStringLiteral("/automix/group"), i(1));
    values.insert(QStringLiteral("/config/amixenable/X"), i(1));
    values.insert(QStringLiteral("/config/amixlock/X"), i(1));
    values.insert(QStringLiteral("/config/amixlock/Y"), i(0));
}

void FakeXAir::demoUSB(Values& values)
{
    values.insert(QStringLiteral("/-stat/usbmounted"), i(1));
    values.insert(QStringLiteral("/-stat/tape/file"), s(QStringLiteral("/REC/SERVICE_1020.wav")));
    // Twelve minutes 34 seconds have played; with the 2846 seconds left below, the recording lasts
    // 3600 seconds, one hour.
    values.insert(QStringLiteral("/-stat/tape/etime"), i(754));
    values.insert(QStringLiteral("/-stat/tape/rtime"), i(2846));
    // The folder shown is the one that holds the current file, which is also the fourth entry of
    // the list.
    values.insert(QStringLiteral("/-stat/usb/path"), s(QStringLiteral("/REC")));
    values.insert(QStringLiteral("/-stat/usb/count"), i(int(kUSBFiles.size())));
    for (int k = 1; k <= int(kUSBFiles.size()); ++k) {
        // Entry numbers are padded to three digits, so entry 1 is 001; they count from 1 while the
        // table counts from 0.
        const QString base = QStringLiteral("/-stat/usb/") + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
        values.insert(base + QStringLiteral("/name"), s(QString::fromUtf8(kUSBFiles[size_t(k - 1)].name)));
        values.insert(base + QStringLiteral("/type"), i(kUSBFiles[size_t(k - 1)].type));
    }
}

// Relies on bus 6, which demo() names as the recording bus.
void FakeXAir::demoSubGroup(Values& values)
{
    // Bus 6 fed from the group tap of the first four channels.
    for (int n = 1; n <= 4; ++n) {
        put(values, Strip::ch(n).sendTap(SendTarget::bus(6)), i(5));
        // All four channels use the group tap, but only 1 and 2 are switched into the group, so
        // both states can be seen.
        put(values, Strip::ch(n).sendGrpOn(SendTarget::bus(6)), i(n <= 2 ? 1 : 0));
    }
}
