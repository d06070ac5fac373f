// The demo mix of an X32-family console: six wireless microphones, a podium
// and a lectern, a vocal, a band, stereo playback inputs, four stereo effects
// fed from four effect buses, monitor, sub and PA buses, two lobby matrices,
// DCA and mute groups, plus routing, outputs, monitoring, talkback,
// preferences, oscillator, user routing, scene safes and libraries.
// Written in application addresses; the server stores them in wire form.
#include "sim/FakeXAir.h"

#include "console/SendTarget.h"
#include "console/Strip.h"
#include "x32/X32Address.h"
#include "x32/X32Routing.h"
#include "x32/X32Scenes.h"
#include "x32/X32Tools.h"
#include "xair/XR18Choices.h"

#include <array>

namespace {

// Position n - 1 holds channel n, and an empty string marks an unused channel. demoX32 derives the
// fader, low cut and effect sends from that, so clearing a name here also silences the channel.
// Channels past 28 count as unnamed.
constexpr std::array<const char*, 28> kChannelNames {
    "WL MIC 1", "WL MIC 2", "WL MIC 3", "WL MIC 4", "WL MIC 5", "WL MIC 6", "PODIUM", "LECTERN",
    "", "", "", "VOCAL", "", "", "", "",
    "1ST GTR", "BASS", "AC GTR", "KEYS", "", "KICK", "SNARE", "HI-HAT",
    "TOM 1", "TOM 2", "FLOOR", "OH",
};
// Eight levels reused for each bank of eight channels, on the 0 to 1 fader scale rather than in
// dB.
constexpr std::array<float, 8> kFaders { 0.72f, 0.70f, 0.68f, 0.66f, 0.60f, 0.60f, 0.74f, 0.70f };

constexpr std::array<const char*, 8> kAuxInputs { "BANJUGI L", "BANJUGI R", "MACBOOK L", "MACBOOK R", "", "",
                                                  "USB L", "USB R" };
constexpr std::array<const char*, 8> kFXReturns { "PLATE L", "PLATE R", "HALL L", "HALL R",
                                                  "ECHO L", "ECHO R", "SLAP L", "SLAP R" };
// Buses 13 to 16 are the effect feeds and must stay in step with the FX slot sources set in step
// 12. An empty name also puts that bus fader at 0.
constexpr std::array<const char*, 16> kBuses { "MON 1", "MON 2", "", "", "SUB 5", "SUB 6", "PA L", "PA R",
                                               "", "", "", "", "VOX PLATE", "VOX HALL", "KARAOKE ECHO",
                                               "VOX SLAP" };
constexpr std::array<const char*, 8> kDCAs { "MICS", "BAND", "PLAYBACK", "FX", "", "", "", "" };
// Type names, not numbers: demoX32 looks each one up in the list of its own slot, so the spelling
// has to match an entry there.
constexpr std::array<const char*, 8> kFXSlots { "PLAT", "HALL", "DLY", "DLY", "LEC2", "LEC2", "GEQ", "GEQ2" };

// Delay times are stored on a 0 to 1 scale that runs linearly from 0.3 to 500 ms: (18.5 - 0.3) /
// 499.7 = 0.03642.
constexpr double kOutputDelay = 0.03642185311186712; // 18.5 ms

OSC::Arg i(int n) { return OSC::Arg::i(n); }
// OSC floats are 32-bit, so the double is narrowed here once instead of at each call.
OSC::Arg f(double x) { return OSC::Arg::f(float(x)); }
OSC::Arg s(const QString& text) { return OSC::Arg::s(text); }

QString two(int64_t n) { return XR18::two(n); }
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Writes the value only if the address exists. A strip without such a send or control yields an
// empty optional, and the entry is then left out rather than stored under a made-up key.
void put(FakeXAir::Values& values, const std::optional<QString>& address, const OSC::Arg& value)
{
    if (address)
        values.insert(*address, value);
}

// Names for one library, in entry order: names[0] becomes entry 1. Entries beyond the list are
// written as empty ones.
struct LibraryNames {
    X32::Lib lib;
    std::vector<const char*> names;
};

} // namespace

// Fills the map in two passes: the mixer strips here, the setup pages in demoX32Tools. Loops set
// general values first and single entries then adjust them, so the numbered steps should keep
// their order. Sizes come from the profile where it has a matching count, otherwise from the name
// tables.
void FakeXAir::demoX32(Values& values, const MixerProfile& profile, const QString& name)
{
    // 1. Channels.
    for (int n = 1; n <= profile.channels; ++n) {
        // The range check comes before the table access, because the profile may have more
        // channels than the 28 names; channel 29 gets an empty label.
        const QString label = n <= int(kChannelNames.size()) ? text(kChannelNames[size_t(n - 1)]) : QString();
        const bool named = !label.isEmpty();
        // The bank decides first and the name only after channel 16. Unused channel 13 is still 1,
        // while unused channel 21 becomes 7 and its named neighbour 20 becomes 2.
        const int color = n <= 8 ? 3 : n <= 16 ? 1 : named ? 2 : 7;
        const QString base = QStringLiteral("/ch/") + two(n);
        values.insert(base + QStringLiteral("/config/name"), s(label));
        values.insert(base + QStringLiteral("/config/color"), i(color));
        // Inputs are patched one to one and counted from 1, unlike the X Air demo, where channel 1
        // has source 0.
        values.insert(base + QStringLiteral("/config/insrc"), i(n));
        // The level pattern repeats every eight channels: channel 12 uses (12 - 1) % 8 = 3, which
        // is 0.66, and channel 17 starts over at 0.72. Unnamed channels stay at the bottom.
        values.insert(base + QStringLiteral("/mix/fader"), OSC::Arg::f(named ? kFaders[size_t((n - 1) % 8)] : 0.0f));
        values.insert(base + QStringLiteral("/preamp/hpon"), i(named ? 1 : 0));
        values.insert(base + QStringLiteral("/eq/on"), i(1));
        values.insert(base + QStringLiteral("/gate/on"), i(n <= 8 ? 1 : 0));
        values.insert(base + QStringLiteral("/dyn/on"), i(n <= 12 ? 1 : 0));
        // Phantom power belongs to the head amp and not to the channel, hence the separate
        // address. It matches channel n only because of the one-to-one patch above.
        values.insert(QStringLiteral("/headamp/") + two(n) + QStringLiteral("/phantom"), i(n <= 16 ? 1 : 0));
        // Sends 13 and 14 go to the plate and hall effect buses, so each named channel already
        // reaches the first two effects.
        values.insert(base + QStringLiteral("/mix/13/level"), f(named ? 0.75 : 0.0));
        values.insert(base + QStringLiteral("/mix/14/level"), f(named ? 0.75 : 0.0));
        if (n <= 8)
            put(values, Strip::ch(n).send(SendTarget::bus(1)), f(0.62));
    }

    // 2. Channel 2 muted.
    values.insert(QStringLiteral("/ch/02/mix/on"), i(0));

    // 3. Mute groups and DCAs as bit masks: speech on group/DCA 1, band on 2.
    const auto groups = [&](int from, int to, int mask) {
        // Both ends are included, and unnamed channels in the range, such as 21, get the mask as
        // well.
        for (int n = from; n <= to; ++n) {
            const QString base = QStringLiteral("/ch/") + two(n);
            values.insert(base + QStringLiteral("/grp/mute"), i(mask));
            values.insert(base + QStringLiteral("/grp/dca"), i(mask));
        }
    };
    // The value is a mask and not a group number: bit 0 stands for group 1, so 1 selects group 1,
    // 2 selects group 2, and group 3 would need 4. Adding masks puts a channel in several groups.
    groups(1, 8, 1);
    groups(17, 28, 2);

    // 4. Mute group 6 engaged; channel 1 soloed.
    values.insert(QStringLiteral("/config/mute/6"), i(1));
    // The solo address is taken from the profile instead of being spelled out, because it depends
    // on the console's strip numbering.
    put(values, profile.solo(Strip::ch(1)), i(1));

    // 5. Channel 1: a cut at 182 Hz and an insert on FX 5.
    values.insert(QStringLiteral("/ch/01/eq/2/g"), f(0.3));
    // Frequencies use a logarithmic 0 to 1 scale from 20 Hz to 20 kHz: 20 × 1000^0.31968 is about
    // 182 Hz. The gain of 0.3 above is a cut because 0.5 is flat.
    values.insert(QStringLiteral("/ch/01/eq/2/f"), f(0.31968045));
    values.insert(QStringLiteral("/ch/01/insert/on"), i(1));
    // The choice list starts with off and then has a left and a right entry for each slot, so slot
    // 5 begins at 1 + 2 × 4 = 9.
    values.insert(QStringLiteral("/ch/01/insert/sel"), i(9));

    // 6. Stereo aux inputs.
    for (int k = 1; k <= int(kAuxInputs.size()); ++k) {
        const QString base = QStringLiteral("/auxin/") + two(k);
        values.insert(base + QStringLiteral("/config/name"), s(text(kAuxInputs[size_t(k - 1)])));
        values.insert(base + QStringLiteral("/config/color"), i(k <= 6 ? 2 : 3));
        // Only the first two stereo pairs are up. The USB pair has names but starts at the bottom,
        // like the two unused inputs.
        values.insert(base + QStringLiteral("/mix/fader"), f(k <= 4 ? 0.68 : 0.0));
        // Aux sources continue after the 32 channel inputs: aux 1 is 33 and aux 8 is 40.
        values.insert(base + QStringLiteral("/config/insrc"), i(k + 32));
        // Odd strips go hard left and even ones hard right, so each neighbouring pair plays back
        // as stereo.
        values.insert(base + QStringLiteral("/mix/pan"), f(k % 2 == 1 ? 0.0 : 1.0));
    }

    // 7. FX returns.
    for (int k = 1; k <= int(kFXReturns.size()); ++k) {
        // Return, bus and DCA numbers are written without a leading zero here, while channels, aux
        // inputs and matrices use two digits. A key in the wrong form would be a different entry.
        const QString base = QStringLiteral("/rtn/") + QString::number(k);
        values.insert(base + QStringLiteral("/config/name"), s(text(kFXReturns[size_t(k - 1)])));
        values.insert(base + QStringLiteral("/config/color"), i(5));
        values.insert(base + QStringLiteral("/mix/fader"), f(0.75));
        values.insert(base + QStringLiteral("/mix/pan"), f(k % 2 == 1 ? 0.0 : 1.0));
    }

    // 8. Buses.
    for (int k = 1; k <= int(kBuses.size()); ++k) {
        const QString label = text(kBuses[size_t(k - 1)]);
        const QString base = QStringLiteral("/bus/") + QString::number(k);
        values.insert(base + QStringLiteral("/config/name"), s(label));
        // The four effect buses share colour 5 with the FX returns, so both ends of an effect look
        // alike.
        values.insert(base + QStringLiteral("/config/color"), i(k <= 12 ? 6 : 5));
        values.insert(base + QStringLiteral("/mix/fader"), f(label.isEmpty() ? 0.0 : 0.75));
    }

    // 9. Matrices: two lobby feeds.
    for (int m = 1; m <= profile.matrices; ++m) {
        // Matrices after the second still get a name entry, an empty one, so a query for them
        // finds a value.
        const QString label = m <= 2 ? QStringLiteral("LOBBY ") + QString::number(m) : QString();
        values.insert(QStringLiteral("/mtx/") + two(m) + QStringLiteral("/config/name"), s(label));
    }

    // 10. Main LR and mono.
    values.insert(QStringLiteral("/lr/config/name"), s(QStringLiteral("MAIN")));
    values.insert(QStringLiteral("/lr/mix/fader"), f(0.75));
    values.insert(QStringLiteral("/main/m/config/name"), s(QStringLiteral("SUB")));
    values.insert(QStringLiteral("/main/m/mix/fader"), f(0.5));

    // 11. DCAs.
    for (int k = 1; k <= int(kDCAs.size()) && k <= profile.dcas; ++k) {
        const QString base = QStringLiteral("/dca/") + QString::number(k);
        values.insert(base + QStringLiteral("/config/name"), s(text(kDCAs[size_t(k - 1)])));
        values.insert(base + QStringLiteral("/fader"), f(0.75));
    }

    // 12. FX slots; slots 1 to 4 are fed from the four effect buses 13-16.
    for (int k = 1; k <= int(kFXSlots.size()) && k <= profile.fxSlots; ++k) {
        const QString slot = QStringLiteral("/fx/") + QString::number(k);
        // indexOf gives -1 for a name that is not in the slot's list; the max below turns that
        // into 0, the first type, so no negative index is stored.
        const qsizetype type = profile.fxTypeNames(k).indexOf(text(kFXSlots[size_t(k - 1)]));
        values.insert(slot + QStringLiteral("/type"), i(int(std::max<qsizetype>(type, 0))));
        if (k <= 4) {
            // Both sides take the same bus, so each effect has a mono feed: slot 1 reads bus 13
            // and slot 4 reads bus 16.
            values.insert(slot + QStringLiteral("/source/l"), i(k + 12));
            values.insert(slot + QStringLiteral("/source/r"), i(k + 12));
        }
    }

    // 13. Console name.
    values.insert(QStringLiteral("/-prefs/name"), s(name));

    // 14. Channel 1 delay, 12.5 ms.
    values.insert(QStringLiteral("/ch/01/delay/on"), i(1));
    // Same linear delay scale as kOutputDelay: 0.3 + 0.02441465 × 499.7 is 12.5 ms.
    values.insert(QStringLiteral("/ch/01/delay/time"), f(0.02441465));

    // 15. The PA buses and main LR feed matrix 1.
    for (int k = 7; k <= 8; ++k) {
        // Buses 7 and 8 are the PA pair. The send needs both its level and its on switch, which is
        // why the two are set together.
        const QString base = QStringLiteral("/bus/") + QString::number(k) + QStringLiteral("/mix/01/");
        values.insert(base + QStringLiteral("level"), f(0.75));
        values.insert(base + QStringLiteral("on"), i(1));
    }
    put(values, X32::mtxSend(Strip::lr(), 1), f(0.7));

    // 16. Channel 1 on the mono bus; then the tool pages.
    values.insert(QStringLiteral("/ch/01/mix/mono"), i(1));
    // Also writes the console name again, with the same value, so neither order of the two calls
    // changes it.
    demoX32Tools(values, name);
}

// Fills the pages outside the mixer strips. Nothing here depends on the profile: the block, port
// and output counts are fixed to this console family.
void FakeXAir::demoX32Tools(Values& values, const QString& name)
{
    // 17-18. Input block routing.
    const QStringList inBlocks { QStringLiteral("1-8"), QStringLiteral("9-16"), QStringLiteral("17-24"),
                                 QStringLiteral("25-32") };
    // Three tables share the block names but not the numbering: for 17-24 the live inputs and the
    // card get 2, while the playback set gets 2 + 16 = 18.
    for (int p = 0; p < inBlocks.size(); ++p) {
        values.insert(QStringLiteral("/config/routing/IN/") + inBlocks[p], i(p));
        values.insert(QStringLiteral("/config/routing/PLAY/") + inBlocks[p], i(p + 16));
        values.insert(QStringLiteral("/config/routing/CARD/") + inBlocks[p], i(p));
    }
    values.insert(QStringLiteral("/config/routing/IN/AUX"), i(0));
    values.insert(QStringLiteral("/config/routing/PLAY/AUX"), i(0));

    // 19. AES50 ports.
    const QStringList aesBlocks { QStringLiteral("1-8"), QStringLiteral("9-16"), QStringLiteral("17-24"),
                                  QStringLiteral("25-32"), QStringLiteral("33-40"), QStringLiteral("41-48") };
    for (const QString& port : { QStringLiteral("AES50A"), QStringLiteral("AES50B") }) {
        // The two values alternate along the six blocks, so 1-8, 17-24 and 33-40 share one and the
        // blocks between share the other. Both ports get the same pattern.
        for (int p = 0; p < aesBlocks.size(); ++p)
            values.insert(QStringLiteral("/config/routing/") + port + QLatin1Char('/') + aesBlocks[p],
                          i(p % 2 == 0 ? 20 : 21));
    }

    // 20. Output blocks.
    const QStringList outBlocks { QStringLiteral("1-4"), QStringLiteral("5-8"), QStringLiteral("9-12"),
                                  QStringLiteral("13-16") };
    // Here the halves differ instead of alternating: 1-4 and 5-8 get 20, the last two blocks 21.
    for (int p = 0; p < outBlocks.size(); ++p)
        values.insert(QStringLiteral("/config/routing/OUT/") + outBlocks[p], i(p < 2 ? 20 : 21));
    values.insert(QStringLiteral("/config/routing/routswitch"), i(0));

    // 21. Physical outputs and their tap points.
    for (const X32::OutputGroup& group : X32::outputGroups()) {
        for (int n = 1; n <= group.count(); ++n) {
            // Straight numbering is the fallback for groups not named below. Main keeps 1 and 2
            // but skips source 3, so output 3 takes 4 and output 16 takes 17. Aux output 1 takes
            // 5, and p16 output 1 takes 27.
            int source = n;
            if (group.id() == QLatin1String("main"))
                source = n <= 2 ? n : n + 1;
            else if (group.id() == QLatin1String("aux"))
                source = n + 4;
            else if (group.id() == QLatin1String("p16"))
                source = n + 26;
            const QString base = QStringLiteral("/outputs/") + group.id() + QLatin1Char('/') + two(n);
            values.insert(base + QStringLiteral("/src"), i(source));
            // Each output in each group starts on the same tap point.
            values.insert(base + QStringLiteral("/pos"), i(8));
        }
    }

    // 22-24. Monitoring and talkback.
    values.insert(QStringLiteral("/config/solo/level"), f(0.75));
    values.insert(QStringLiteral("/config/solo/source"), i(4));
    values.insert(QStringLiteral("/config/solo/sourcetrim"), f(0.5));
    values.insert(QStringLiteral("/config/solo/chmode"), i(1));
    values.insert(QStringLiteral("/config/solo/busmode"), i(1));
    values.insert(QStringLiteral("/config/solo/dcamode"), i(1));
    // Switches that all start off are written in one loop, so a new one only needs its leaf name
    // added to the list.
    for (const char* leaf : { "exclusive", "followsel", "followsolo", "dim", "mono", "delay", "masterctrl", "mute",
                              "dimpfl" })
        values.insert(QStringLiteral("/config/solo/") + text(leaf), i(0));
    values.insert(QStringLiteral("/config/solo/dimatt"), f(0.5));
    values.insert(QStringLiteral("/config/solo/delaytime"), f(0.0));
    values.insert(QStringLiteral("/config/talk/enable"), i(0));
    values.insert(QStringLiteral("/config/talk/source"), i(0));

    // 25. Talkback banks.
    for (const QString& bank : { QStringLiteral("A"), QStringLiteral("B") }) {
        const QString base = QStringLiteral("/config/talk/") + bank;
        values.insert(base + QStringLiteral("/level"), f(0.5));
        values.insert(base + QStringLiteral("/dim"), i(1));
        values.insert(base + QStringLiteral("/latch"), i(0));
        // Destinations are a bit mask: 3 sets the two lowest bits, so bank A has two destinations
        // and bank B none.
        values.insert(base + QStringLiteral("/destmap"), i(bank == QLatin1String("A") ? 3 : 0));
    }

    // 26-28. Preferences.
    values.insert(QStringLiteral("/-prefs/clockrate"), i(0));
    values.insert(QStringLiteral("/-prefs/clocksource"), i(0));
    values.insert(QStringLiteral("/-prefs/hardmute"), i(0));
    values.insert(QStringLiteral("/-prefs/dcamute"), i(1));
    values.insert(QStringLiteral("/-prefs/invertmutes"), i(0));
    values.insert(QStringLiteral("/-prefs/name"), s(name));
    // The confirmation prompts start on, the convenience switches in the next loop start off.
    for (const char* leaf : { "confirm_general", "confirm_overwrite", "confirm_sceneload" })
        values.insert(QStringLiteral("/-prefs/") + text(leaf), i(1));
    for (const char* leaf : { "selfollowsbank", "scene_advance", "safe_masterlevels", "autosel", "viewrtn" })
        values.insert(QStringLiteral("/-prefs/") + text(leaf), i(0));
    values.insert(QStringLiteral("/-prefs/show_control"), i(1));
    values.insert(QStringLiteral("/-prefs/rec_control"), i(0));

    // 29. Stereo links follow fader and mute only.
    for (const auto& [label, address] : X32::Prefs::linkCfg())
        values.insert(address, i(address.endsWith(QLatin1String("fdrmute")) ? 1 : 0));

    // 30. Mono bus and the current scene.
    values.insert(QStringLiteral("/config/mono/mode"), i(0));
    values.insert(QStringLiteral("/config/mono/link"), i(0));
    values.insert(QStringLiteral("/-show/prepos/current"), i(1));

    // 31-32. Output delays on the delay-line outputs 3 and 4; one iQ speaker.
    for (int n = 1; n <= 16; ++n) {
        // Every output gets both delay entries, with off and 0 as the rest state, so only outputs
        // 3 and 4 differ.
        const bool delayed = n == 3 || n == 4;
        const QString main = QStringLiteral("/outputs/main/") + two(n);
        values.insert(main + QStringLiteral("/delay/on"), i(delayed ? 1 : 0));
        values.insert(main + QStringLiteral("/delay/time"), f(delayed ? kOutputDelay : 0.0));
        // The iQ entries are cleared for all sixteen p16 outputs. Output 1 gets its own values
        // only after the loop; set earlier, they would be reset to 0.
        const QString iq = QStringLiteral("/outputs/p16/") + two(n) + QStringLiteral("/iQ/");
        for (const char* leaf : { "group", "speaker", "eq", "model" })
            values.insert(iq + text(leaf), i(0));
    }
    values.insert(QStringLiteral("/outputs/p16/01/iQ/group"), i(1));
    values.insert(QStringLiteral("/outputs/p16/01/iQ/speaker"), i(3));
    values.insert(QStringLiteral("/outputs/p16/01/iQ/eq"), i(1));

    // 33. User routing.
    for (int n = 1; n <= 32; ++n)
        values.insert(QStringLiteral("/config/userrout/in/") + two(n), i(n));
    // Only the first 16 of the 48 outputs are assigned: output 1 gets 169, output 16 gets 184, and
    // output 17 onwards gets 0.
    for (int n = 1; n <= 48; ++n)
        values.insert(QStringLiteral("/config/userrout/out/") + two(n), i(n <= 16 ? n + 168 : 0));

    // 34. Talk keys and the oscillator (1 kHz and 100 Hz).
    values.insert(QStringLiteral("/-stat/talk/A"), i(0));
    values.insert(QStringLiteral("/-stat/talk/B"), i(0));
    values.insert(QStringLiteral("/config/osc/level"), f(0.5));
    // Same logarithmic scale as the equaliser: 20 × 1000^0.56632 is 1000 Hz, and f2 at 0.23299
    // gives 100 Hz.
    values.insert(QStringLiteral("/config/osc/f1"), f(0.56632334));
    values.insert(QStringLiteral("/config/osc/f2"), f(0.23299));
    values.insert(QStringLiteral("/config/osc/fsel"), i(0));
    values.insert(QStringLiteral("/config/osc/type"), i(0));
    values.insert(QStringLiteral("/config/osc/dest"), i(18));
    values.insert(QStringLiteral("/-stat/osc/on"), i(0));

    // 35. Scene safes of the first scene.
    values.insert(QStringLiteral("/-show/showfile/scene/001/safes"), i(262));

    // 36. Libraries.
    const std::array<LibraryNames, 4> libraries { {
        { X32::Lib::ch, { "Vocal Female", "Vocal Male", "Kick", "Snare", "Acoustic GTR" } },
        { X32::Lib::fx, { "Vocal Plate", "Big Hall", "Slap" } },
        { X32::Lib::r, { "Default", "Card Rec" } },
        { X32::Lib::mon, { "DP48 Band" } },
    } };
    // Each library is written over its full length, empty entries included, so listing it gives a
    // name and a data flag for each position.
    for (const LibraryNames& library : libraries) {
        for (int entry = 1; entry <= X32::Lib::count; ++entry) {
            // Entries count from 1 and the vector from 0. The monitor library has one name, so
            // entry 1 is used and entry 2 is already empty.
            const bool used = entry <= int(library.names.size());
            values.insert(library.lib.name(entry), s(used ? text(library.names[size_t(entry - 1)]) : QString()));
            values.insert(library.lib.hasData(entry), i(used ? 1 : 0));
            // Only the channel library gets flags. Odd entries have 14109 and even ones 16157,
            // which differ in a single bit worth 2048, so neighbouring presets show different
            // contents; empty entries get 0.
            if (library.lib == X32::Lib(X32::Lib::ch))
                values.insert(library.lib.flags(entry), i(!used ? 0 : entry % 2 == 1 ? 14109 : 16157));
        }
    }
}
