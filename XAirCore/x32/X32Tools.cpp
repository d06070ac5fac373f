/*
 * Supplies the address texts and choice lists of the X32 utility pages; it sends and stores
 * nothing. The one-address functions are the building blocks, the all() functions gather them by
 * group, and toolAddresses() joins those groups with the routing and talkback lists into a single
 * read list. A new solo, oscillator or preference address therefore has to be added to its group's
 * all() as well, or toolAddresses() will not pick it up from that group. Some lists are rebuilt on
 * each call and returned by value, others are built once on first use and returned by reference.
 */
#include "x32/X32Tools.h"

#include "x32/X32AddressLists.h"

namespace X32 {

namespace Solo {
QString level() { return QStringLiteral("/config/solo/level"); }
QString source() { return QStringLiteral("/config/solo/source"); }
QString sourceTrim() { return QStringLiteral("/config/solo/sourcetrim"); }
QString chMode() { return QStringLiteral("/config/solo/chmode"); }
QString busMode() { return QStringLiteral("/config/solo/busmode"); }
QString dcaMode() { return QStringLiteral("/config/solo/dcamode"); }
QString exclusive() { return QStringLiteral("/config/solo/exclusive"); }
QString followSel() { return QStringLiteral("/config/solo/followsel"); }
QString followSolo() { return QStringLiteral("/config/solo/followsolo"); }
QString dimAtt() { return QStringLiteral("/config/solo/dimatt"); }
QString dim() { return QStringLiteral("/config/solo/dim"); }
QString mono() { return QStringLiteral("/config/solo/mono"); }
QString delay() { return QStringLiteral("/config/solo/delay"); }
QString delayTime() { return QStringLiteral("/config/solo/delaytime"); }
QString masterCtrl() { return QStringLiteral("/config/solo/masterctrl"); }
QString mute() { return QStringLiteral("/config/solo/mute"); }
QString dimPFL() { return QStringLiteral("/config/solo/dimpfl"); }

// Builds a new list on every call, unlike Prefs::all(), so a caller that loops over it often
// should keep the result. The X Air list in SoloConfig::addresses() holds ten of these addresses
// in another order ("dimpfl" is at index 5 there and 16 here), so positions cannot be carried from
// one list to the other.
QStringList all()
{
    return { level(), source(), sourceTrim(), chMode(), busMode(), dcaMode(), exclusive(), followSel(),
             followSolo(), dimAtt(), dim(), mono(), delay(), delayTime(), masterCtrl(), mute(), dimPFL() };
}
} // namespace Solo

// Not interchangeable with the X Air list in SoloConfig::sources(): index 2 is "LR+C" here but "LR
// (PFL)" there, and "AUX 5/6" at index 5 stands where the other has "USB 17/18".
QStringList soloSources()
{
    return { "OFF", "LR", "LR+C", "LR PFL", "LR AFL", "AUX 5/6", "AUX 7/8" };
}

QString talkEnable() { return QStringLiteral("/config/talk/enable"); }
QString talkSource() { return QStringLiteral("/config/talk/source"); }
QStringList talkSources() { return { QStringLiteral("INT"), QStringLiteral("EXT") }; }

// Both parts go into the address unchanged and unchecked: bank "A" with field "level" gives
// "/config/talk/A/level". An empty bank would leave a double slash.
QString talk(const QString& bank, const QString& field)
{
    return QStringLiteral("/config/talk/") + bank + QLatin1Char('/') + field;
}

QString talkStat(const QString& name)
{
    return QStringLiteral("/-stat/talk/") + name;
}

const QStringList& talkDest()
{
    // Position in the list is the bit number, so the order must not change. Bus n is bit n - 1,
    // "LR" is bit 16 and "M/C" bit 17; a map with Bus 3 and LR set is 4 + 65536 = 65540.
    static const QStringList list = [] {
        QStringList out;
        for (int i = 1; i <= 16; ++i)
            out.append(QStringLiteral("Bus ") + QString::number(i));
        out << QStringLiteral("LR") << QStringLiteral("M/C");
        return out;
    }();
    return list;
}

namespace Osc {
QString level() { return QStringLiteral("/config/osc/level"); }
QString f1() { return QStringLiteral("/config/osc/f1"); }
QString f2() { return QStringLiteral("/config/osc/f2"); }
QString fsel() { return QStringLiteral("/config/osc/fsel"); }
QString type() { return QStringLiteral("/config/osc/type"); }
QString dest() { return QStringLiteral("/config/osc/dest"); }
// The on switch sits under "/-stat", while the other six oscillator addresses share the
// "/config/osc/" prefix. Code that selects oscillator addresses by that prefix would miss it.
QString on() { return QStringLiteral("/-stat/osc/on"); }
QStringList types() { return { "SINE", "PINK", "WHITE" }; }
QStringList fsels() { return { "F1", "F2" }; }
QStringList all() { return { level(), f1(), f2(), fsel(), type(), dest(), on() }; }

const QStringList& dests()
{
    // The append order fixes the indices: MixBus n is n - 1 (0 to 15), then L 16, R 17, L+R 18 and
    // M/C 19, and Matrix n is 19 + n (20 to 25). An entry inserted in the middle would shift the
    // meaning of all values after it.
    static const QStringList list = [] {
        QStringList out;
        for (int i = 1; i <= 16; ++i)
            out.append(QStringLiteral("MixBus ") + QString::number(i));
        out << "L" << "R" << "L+R" << "M/C";
        for (int i = 1; i <= 6; ++i)
            out.append(QStringLiteral("Matrix ") + QString::number(i));
        return out;
    }();
    return list;
}
} // namespace Osc

namespace Prefs {
QString clockRate() { return QStringLiteral("/-prefs/clockrate"); }
QString clockSource() { return QStringLiteral("/-prefs/clocksource"); }
QString hardMute() { return QStringLiteral("/-prefs/hardmute"); }
QString dcaMute() { return QStringLiteral("/-prefs/dcamute"); }
QString invertMutes() { return QStringLiteral("/-prefs/invertmutes"); }
QString name() { return QStringLiteral("/-prefs/name"); }
QString confirmGeneral() { return QStringLiteral("/-prefs/confirm_general"); }
QString confirmOverwrite() { return QStringLiteral("/-prefs/confirm_overwrite"); }
QString confirmSceneLoad() { return QStringLiteral("/-prefs/confirm_sceneload"); }
QString selFollowsBank() { return QStringLiteral("/-prefs/selfollowsbank"); }
QString sceneAdvance() { return QStringLiteral("/-prefs/scene_advance"); }
QString safeMaster() { return QStringLiteral("/-prefs/safe_masterlevels"); }
QString autoSel() { return QStringLiteral("/-prefs/autosel"); }
QString showControl() { return QStringLiteral("/-prefs/show_control"); }
QString recControl() { return QStringLiteral("/-prefs/rec_control"); }
QString viewRtn() { return QStringLiteral("/-prefs/viewrtn"); }
QStringList clockRates() { return { "48K", "44K1" }; }
QStringList clockSources() { return { "INT", "AES50A", "AES50B", "Exp Card" }; }
QStringList showControls() { return { "CUES", "SCENES", "SNIPPETS" }; }
QStringList recControls() { return { "USB", "XLIVE" }; }
QStringList muteModes() { return { "NORM", "INV" }; }

// These switches live under "/config/linkcfg/", not "/-prefs/". The label is for display only;
// all() takes just the second element of each pair, in this order.
const std::vector<std::pair<QString, QString>>& linkCfg()
{
    static const std::vector<std::pair<QString, QString>> list {
        { QStringLiteral("HA / Delay"), QStringLiteral("/config/linkcfg/hadly") },
        { QStringLiteral("EQ"), QStringLiteral("/config/linkcfg/eq") },
        { QStringLiteral("Dynamics"), QStringLiteral("/config/linkcfg/dyn") },
        { QStringLiteral("Fader / Mute"), QStringLiteral("/config/linkcfg/fdrmute") },
    };
    return list;
}

const QStringList& all()
{
    static const QStringList list = [] {
        QStringList out { clockRate(),        clockSource(),    hardMute(),       dcaMute(),
                          invertMutes(),      name(),           confirmGeneral(), confirmOverwrite(),
                          confirmSceneLoad(), selFollowsBank(), sceneAdvance(),   safeMaster(),
                          autoSel(),          showControl(),    recControl(),     viewRtn() };
        for (const auto& link : linkCfg())
            out.append(link.second);
        // Both functions belong to the enclosing X32 namespace and are defined further down; the
        // header's declarations make them visible here without a qualifier.
        out << monoMode() << monoLink();
        return out;
    }();
    return list;
}
} // namespace Prefs

QString monoMode() { return QStringLiteral("/config/mono/mode"); }
QString monoLink() { return QStringLiteral("/config/mono/link"); }
QStringList monoModes() { return { QStringLiteral("LR+M"), QStringLiteral("LCR") }; }

std::optional<QString> delayOn(const Strip& strip)
{
    // Tested before the address is built, because the concatenation below works for a strip of any
    // kind and would return a plausible text with nothing to show that the strip is not an input
    // channel.
    if (!strip.is(Strip::Kind::ch))
        return std::nullopt;
    return strip.base() + QStringLiteral("/delay/on");
}

std::optional<QString> delayTime(const Strip& strip)
{
    if (!strip.is(Strip::Kind::ch))
        return std::nullopt;
    return strip.base() + QStringLiteral("/delay/time");
}

QStringList toolAddresses()
{
    // Starts from the routing list and appends the other groups in a fixed order. The += operator
    // does not look for repeats, so a caller that needs each address once has to remove duplicates
    // itself.
    QStringList out = routingAddresses();
    out += Solo::all();
    out += talkAddresses();
    out += Prefs::all();
    out += Osc::all();
    return out;
}

} // namespace X32
