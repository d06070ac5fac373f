/*
 * Builds the ordered list of addresses to mirror for a console described by a MixerProfile.
 * syncAddresses() walks the profile's headamps, strips, mix buses, groups, link pairs and effect
 * slots, and the helpers above it append to the one list it passes along. What a strip contributes
 * depends on two things: which optional addresses the Strip returns, and its kind, which selects
 * the processing blocks. No state is kept between calls.
 */
#include "xair/XR18Sync.h"

#include "console/MixerProfile.h"
#include "xair/XR18Choices.h"

namespace XR18 {

namespace {

// Suffixes below "/gate/", in read order; an entry added here is mirrored for every input channel,
// the only kind that gets a gate.
const char* const gateParams[] = { "on", "mode", "thr", "range", "attack", "hold",
                                   "release", "keysrc", "filter/on", "filter/type", "filter/f" };

const char* const dynParams[] = { "on",     "mode",  "det",    "env",     "thr",       "ratio",
                                  "knee",   "mgain", "attack", "hold",    "release",   "mix",
                                  "auto",   "keysrc", "filter/on", "filter/type", "filter/f" };

// Joins base and suffix as they are, so each suffix has to bring its own leading slash.
void addWith(QStringList& out, const QString& base, std::initializer_list<const char*> suffixes)
{
    for (const char* s : suffixes)
        out << base + QLatin1String(s);
}

void addGate(QStringList& out, const QString& base)
{
    const QString gate = base + QStringLiteral("/gate/");
    for (const char* p : gateParams)
        out << gate + QLatin1String(p);
}

// The main bus has no key source, so it leaves that address out.
void addDynamics(QStringList& out, const QString& base, bool withKeySource)
{
    const QString dyn = base + QStringLiteral("/dyn/");
    for (const char* p : dynParams) {
        // qstrcmp compares the characters; comparing the pointers would not reliably match the
        // literal. Without the key source 16 of the 17 parameters remain, the key filter among
        // them.
        if (!withKeySource && qstrcmp(p, "keysrc") == 0)
            continue;
        out << dyn + QLatin1String(p);
    }
}

// Bands count from 1, and each adds four addresses after the switch: 4 bands give 17 addresses, 6
// bands give 25.
void addEQ(QStringList& out, const QString& base, int bands)
{
    out << base + QStringLiteral("/eq/on");
    for (int b = 1; b <= bands; ++b) {
        const QString band = base + QStringLiteral("/eq/") + QString::number(b);
        addWith(out, band, { "/type", "/f", "/g", "/q" });
    }
}

// An empty optional means the strip has no such address, and nothing is appended.
void addOptional(QStringList& out, const std::optional<QString>& address)
{
    if (address)
        out << *address;
}

void addStrip(QStringList& out, const Strip& strip, const MixerProfile& profile)
{
    const QString s = strip.base();
    out << strip.name() << strip.color();
    out << strip.on() << strip.fader();
    if (!strip.is(Strip::Kind::dca))
        addOptional(out, strip.pan());
    addOptional(out, strip.solo());
    // The DCA group is asked for only when the strip has a mute group; a strip without one gets
    // neither address.
    if (strip.muteGroup()) {
        out << *strip.muteGroup();
        addOptional(out, strip.dcaGroup());
    }
    // Goes through all of the profile's send targets for every strip and lets the strip decide: a
    // target it cannot feed returns no address and leaves no gap.
    for (const SendTarget& t : profile.sendTargets()) {
        addOptional(out, strip.send(t));
        addOptional(out, strip.sendTap(t));
        addOptional(out, strip.sendGrpOn(t));
        addOptional(out, strip.sendPan(t));
    }

    switch (strip.kind()) {
    case Strip::Kind::ch:
        addWith(out, s, { "/preamp/invert", "/preamp/hpon", "/preamp/hpf", "/mix/lr", "/insert/on",
                          "/insert/sel", "/config/insrc", "/automix/group", "/automix/weight" });
        // The USB return addresses are read only when the profile has USB audio channels.
        if (profile.usbAudio > 0)
            addWith(out, s, { "/config/rtnsrc", "/preamp/rtnsw", "/preamp/rtntrim" });
        addGate(out, s);
        addDynamics(out, s, true);
        addEQ(out, s, 4);
        break;
    case Strip::Kind::aux:
    case Strip::Kind::fxrtn:
        out << s + QStringLiteral("/mix/lr");
        addEQ(out, s, 4);
        break;
    case Strip::Kind::bus:
        addWith(out, s, { "/insert/on", "/insert/sel" });
        addDynamics(out, s, true);
        addEQ(out, s, 6);
        break;
    case Strip::Kind::lr:
        addWith(out, s, { "/insert/on", "/insert/sel" });
        addDynamics(out, s, false);
        addEQ(out, s, 6);
        break;
    // These kinds need nothing beyond the common addresses above. Naming them instead of using a
    // default lets a compiler that checks enum switches point out a newly added kind.
    case Strip::Kind::fxsend:
    case Strip::Kind::dca:
    case Strip::Kind::auxin:
    case Strip::Kind::mtx:
    case Strip::Kind::mono:
        break;
    }
}

// The EQ mode is added here and not in addEQ(), so that only the strips with a graphic EQ, the
// buses and the main bus, have it read.
void addGraphicEQ(QStringList& out, const Strip& strip)
{
    const QString geq = strip.base() + QStringLiteral("/geq/");
    for (const QString& band : geqNames())
        out << geq + band;
    out << strip.base() + QStringLiteral("/eq/mode");
}

} // namespace

QStringList syncAddresses(const MixerProfile& profile)
{
    QStringList out;
    // Room set aside to avoid repeated growth; it is no limit, and the list may become longer or
    // shorter.
    out.reserve(2500);

    for (int h : profile.headamps()) {
        out << headampGain(h);
        // Headamps numbered outside the microphone preamps have a gain but no phantom power: with
        // micPreamps at 16, headamp 17 adds its gain address only.
        if (h >= 1 && h <= profile.micPreamps)
            out << phantom(h);
    }

    for (const Strip& strip : profile.allStrips())
        addStrip(out, strip, profile);

    for (int n = 1; n <= profile.buses; ++n)
        addGraphicEQ(out, Strip::bus(n));
    addGraphicEQ(out, Strip::lr());

    for (int n : profile.muteGroupNumbers())
        out << QStringLiteral("/config/mute/") + QString::number(n);
    // With an empty base the suffixes are complete addresses.
    addWith(out, QString(), { "/config/amixenable/X", "/config/amixenable/Y", "/config/amixlock/X",
                              "/config/amixlock/Y", "/-stat/tape/state" });
    out << rtaSourceAddress() << rtaPosAddress();
    for (const QString& pair : profile.chLinkPairs())
        out << QStringLiteral("/config/chlink/") + pair;
    for (const QString& pair : profile.busLinkPairs())
        out << QStringLiteral("/config/buslink/") + pair;
    // Only the type of each effect slot is listed, not the effect's parameters.
    for (int n : profile.fxSlotNumbers())
        out << QStringLiteral("/fx/") + QString::number(n) + QStringLiteral("/type");
    return out;
}

} // namespace XR18
