/*
 * Finds the value kind of a parameter by splitting its address into components and trying an
 * ordered table of condition and result pairs on them. The first condition that holds builds the
 * answer, often a choice over a name list owned by the routing, sources or tools code; when none
 * holds, the caller gets an empty optional. The table and the numbered lists are function-local
 * statics, built on first use and only read afterwards, so calls share no changing state. The
 * order of the rows is part of the logic, because several conditions look at the last component
 * alone.
 */
#include "x32/X32Kind.h"

#include "x32/X32Routing.h"
#include "x32/X32Sources.h"
#include "x32/X32Tools.h"
#include "xair/XR18Choices.h"

#include <array>

namespace X32 {

namespace {

using A = AddressParts;
using L1 = QLatin1String;
using namespace KindRules;

// "0", "1", … "count - 1".
const QStringList& numbered(int count)
{
    // Two lists exist, and the count only picks between them: 8 gives "0" to "7", and another
    // count gives the full 75 entries up to "74". The rules below ask for 75 and 8; a further
    // length needs a list of its own. Both are static because the function returns a reference.
    static const QStringList icons = [] {
        QStringList out;
        for (int i = 0; i <= 74; ++i)
            out << QString::number(i);
        return out;
    }();
    // Cut from the icon list, so it has to be initialised after it.
    static const QStringList models = icons.mid(0, 8);
    return count == 8 ? models : icons;
}

// These two ignore their argument; they exist so that the table can name them directly where a
// rule expects a function taking the address parts.
ParamKind toggle(const A&) { return ParamKind::toggle(); }
ParamKind fader(const A&) { return ParamKind::fader(); }

// Slots 1-4 run the full algorithm list, slots 5-8 the smaller one; a slot
// that is not a number is read as one of the first four.
ParamKind fxType(const A& a)
{
    // Component 0 is "fx" and component 1 the slot, so "/fx/3/type" gets the first list and
    // "/fx/6/type" the second. The test for a missing number has to come before the dereference.
    const auto slot = A::decimal(a.at(1));
    return ParamKind::choice(!slot || *slot < 5 ? fxTypesA() : fxTypesB());
}

// "/config/routing/<group>/<block>".
ParamKind routingBlock(const A& a)
{
    // Called for four-component addresses only, so component 2 is the group and the last one the
    // block. "/config/routing/IN/AUX" gives the aux list and "/config/routing/PLAY/9-16" the input
    // list.
    const QString group = a.at(2);
    const QString block = a.last();
    if (group == L1("IN") || group == L1("PLAY"))
        return ParamKind::choice(block == L1("AUX") ? routingAux() : routingIn());
    // Output blocks cover four channels, and the list depends on which half of an eight they are:
    // "9-12" takes the XLR1 list, "13-16" the XLR5 list. The row table in the routing code makes
    // the same split by position, so the two must be changed together.
    if (group == L1("OUT"))
        return ParamKind::choice(oneOf(block, { "5-8", "13-16" }) ? routingXLR5() : routingXLR1());
    // What remains are the AES50 and card groups, but an unknown group name ends up here as well.
    return ParamKind::choice(routingOut());
}

// Tried in order; the first rule whose condition holds gives the kind. Where
// a last component occurs in several rules the earlier, narrower one wins:
// "pos" under an insert or dynamics section before the output tap point,
// the FX and EQ "type" rules before the oscillator type.
const std::array<Rule, 64>& rules()
{
    // The array size is fixed, so a new row needs the 64 raised too. Place a row by its condition:
    // one that tests only the last component hides later rows ending in the same word. The numbers
    // in the comments are labels and take no part in the lookup.
    static const std::array<Rule, 64> table = { {
        /* 1 */ { [](const A& a) {
                     // The parent names the link table and the last component is not looked at, so
                     // whatever stands below one of these five is a toggle.
                     return a.first() == L1("config")
                         && oneOf(a.prev(), { "chlink", "auxlink", "fxlink", "buslink", "mtxlink" });
                 },
                  toggle },
        /* 2 */ { [](const A& a) { return a.last() == L1("icon") && a.prev() == L1("config"); },
                  [](const A&) { return ParamKind::choice(numbered(75)); } },
        /* 3 */ { [](const A& a) { return a.last() == L1("insrc"); },
                  [](const A&) { return ParamKind::choice(sourceNames()); } },
        /* 4 */ { [](const A& a) { return a.last() == L1("keysrc"); },
                  [](const A&) { return ParamKind::choice(keySources()); } },
        /* 5 */ { [](const A& a) { return a.last() == L1("sel") && a.prev() == L1("insert"); },
                  [](const A&) { return ParamKind::choice(insertSel()); } },
        /* 6 */ { [](const A& a) { return a.last() == L1("pos") && oneOf(a.prev(), { "insert", "dyn" }); },
                  [](const A&) { return choices({ "PRE", "POST" }); } },
        /* 7 */ { [](const A& a) { return a.last() == L1("trim"); }, [](const A&) { return linear(-18, 18, "dB"); } },
        /* 8 */ { [](const A& a) { return a.last() == L1("hpslope"); },
                  [](const A&) { return choices({ "12", "18", "24" }); } },
        /* 9 */ { [](const A& a) { return a.last() == L1("mono"); }, toggle },
        /* 10 */ { [](const A& a) { return a.last() == L1("panFollow"); }, toggle },
        /* 11 */ { [](const A& a) { return a.last() == L1("mlevel"); }, fader },
        /* 12 */ { [](const A& a) { return a.last() == L1("tap") && a.has(L1("mix")); },
                   [](const A&) { return ParamKind::choice(sendTypes()); } },
        /* 13 */ { [](const A& a) { return a.last() == L1("gain") && a.first() == L1("headamp"); },
                   [](const A&) { return linear(-12, 60, "dB"); } },
        /* 14 */ { [](const A& a) { return a.last() == L1("type") && a.first() == L1("fx") && a.n() == 3; },
                   fxType },
        /* 15 */ { [](const A& a) {
                      // The shape is "/bus/<number>/eq/<band>/type". The one-character test on the
                      // parent accepts a band such as "1" and turns down longer names. Buses are
                      // kept apart from the next rule because their type list is a different one.
                      return a.last() == L1("type") && a.n() == 5 && a.prev().size() == 1 && a.at(2) == L1("eq")
                          && a.first() == L1("bus");
                  },
                   [](const A&) { return ParamKind::choice(XR18::eqTypes()); } },
        /* 16 */ { [](const A& a) {
                      // This has the same five-component shape as the bus rule, with "eq" at
                      // component 2, but it uses the output type list. A channel address of this
                      // shape matches neither rule and falls through the table to no answer.
                      return a.last() == L1("type") && a.n() == 5 && a.prev().size() == 1 && a.at(2) == L1("eq")
                          && oneOf(a.first(), { "mtx", "lr", "main" });
                  },
                   [](const A&) { return ParamKind::choice(eqTypesOut()); } },
        /* 17 */ { [](const A& a) {
                      // Here there is no strip number between "lr" and "eq", as in
                      // "/lr/eq/3/type". That makes four components with "eq" at position 1, which
                      // the five-component rule above cannot match.
                      return a.last() == L1("type") && a.n() == 4 && a.prev().size() == 1 && a.at(1) == L1("eq")
                          && a.first() == L1("lr");
                  },
                   [](const A&) { return ParamKind::choice(eqTypesOut()); } },
        /* 18 */ { [](const A& a) {
                      // The last component is a single letter, so the parent and the first
                      // component are needed to tie it to an effect slot's left or right source.
                      return oneOf(a.last(), { "l", "r" }) && a.prev() == L1("source") && a.first() == L1("fx");
                  },
                   [](const A&) { return ParamKind::choice(fxSources()); } },
        /* 19 */ { [](const A& a) { return a.last() == L1("rtasource"); },
                   [](const A&) { return ParamKind::choice(rtaSources()); } },
        /* 20 */ { [](const A& a) { return a.last() == L1("time") && a.prev() == L1("delay"); },
                   [](const A&) { return linear(0.3, 500, "ms"); } },
        /* 21 */ { [](const A& a) { return a.last() == L1("index") && a.first() == L1("-ha"); },
                   [](const A&) { return linear(-1, 127); } },
        /* 22 */ { [](const A& a) { return a.last() == L1("current") && a.prev() == L1("prepos"); },
                   [](const A&) { return linear(0, 99); } },
        /* 23 */ { [](const A& a) {
                      // The "mono" row further up tests the last component, while here "mono" is
                      // the parent, so "/config/mono/mode" passes that row and is decided here.
                      return a.last() == L1("mode") && a.prev() == L1("mono") && a.first() == L1("config");
                  },
                   [](const A&) { return ParamKind::choice(monoModes()); } },
        /* 24 */ { [](const A& a) {
                      // "link" is too general a word to match alone; the parent and the first
                      // component limit it to "/config/mono/link".
                      return a.last() == L1("link") && a.prev() == L1("mono") && a.first() == L1("config");
                  },
                   toggle },
        /* 25 */ { [](const A& a) { return a.last() == L1("source") && a.prev() == L1("solo"); },
                   [](const A&) { return ParamKind::choice(soloSources()); } },
        /* 26 */ { [](const A& a) { return a.last() == L1("level") && a.prev() == L1("solo"); }, fader },
        /* 27 */ { [](const A& a) { return a.last() == L1("sourcetrim"); },
                   [](const A&) { return linear(-18, 18, "dB"); } },
        /* 28 */ { [](const A& a) { return a.last() == L1("dimatt"); }, [](const A&) { return linear(-40, 0, "dB"); } },
        /* 29 */ { [](const A& a) { return a.last() == L1("delaytime") && a.prev() == L1("solo"); },
                   [](const A&) { return linear(0.3, 500, "ms"); } },
        /* 30 */ { [](const A& a) { return oneOf(a.last(), { "chmode", "busmode", "dcamode" }); },
                   [](const A&) { return choices({ "PFL", "AFL" }); } },
        /* 31 */ { [](const A& a) {
                      // These names are matched under whatever parent they have, so "dim" or
                      // "latch" means a toggle for solo and talkback alike. "delay" is left out of
                      // the set and has the next row to itself, where the parent must be "solo".
                      return oneOf(a.last(), { "exclusive", "followsel", "followsolo", "masterctrl", "dimpfl", "latch",
                                               "enable", "dim" });
                  },
                   toggle },
        /* 32 */ { [](const A& a) { return a.last() == L1("delay") && a.prev() == L1("solo"); }, toggle },
        /* 33 */ { [](const A& a) { return a.last() == L1("source") && a.prev() == L1("talk"); },
                   [](const A&) { return ParamKind::choice(talkSources()); } },
        /* 34 */ { [](const A& a) { return a.last() == L1("destmap"); }, [](const A&) { return linear(0, 262143); } },
        /* 35 */ { [](const A& a) { return a.last() == L1("src") && a.first() == L1("outputs"); },
                   [](const A&) { return ParamKind::choice(outputSources()); } },
        /* 36 */ { [](const A& a) { return a.last() == L1("pos") && a.first() == L1("outputs"); },
                   [](const A&) { return ParamKind::choice(outputPositions()); } },
        /* 37 */ { [](const A& a) { return a.last() == L1("routswitch"); },
                   [](const A&) { return choices({ "REC", "PLAY" }); } },
        /* 38 */ { [](const A& a) {
                      // Matches "/outputs/main/12/delay/on", the path outputDelayOn builds. The
                      // matching "time" leaf is settled earlier by rule 20, which asks only for
                      // the "delay" parent and gives 0.3 to 500 ms.
                      return a.last() == L1("on") && a.prev() == L1("delay") && a.first() == L1("outputs");
                  },
                   toggle },
        /* 39 */ { [](const A& a) { return a.last() == L1("group") && a.prev() == L1("iQ"); },
                   [](const A&) { return ParamKind::choice(IQ::groups()); } },
        /* 40 */ { [](const A& a) { return a.last() == L1("speaker") && a.prev() == L1("iQ"); },
                   [](const A&) { return ParamKind::choice(IQ::speakers()); } },
        /* 41 */ { [](const A& a) { return a.last() == L1("eq") && a.prev() == L1("iQ"); },
                   [](const A&) { return ParamKind::choice(IQ::eqs()); } },
        /* 42 */ { [](const A& a) { return a.last() == L1("model") && a.prev() == L1("iQ"); },
                   [](const A&) { return ParamKind::choice(numbered(8)); } },
        /* 43 */ { [](const A& a) { return a.n() == 4 && a.first() == L1("config") && a.at(1) == L1("userrout"); },
                   [](const A& a) {
                       // Anything other than "in" gets the output list. That list begins with the
                       // whole input list, so a position below 169 names the same source in both.
                       return ParamKind::choice(a.at(2) == L1("in") ? userInSources() : userOutSources());
                   } },
        /* 44 */ { [](const A& a) { return a.last() == L1("level") && a.prev() == L1("osc"); }, fader },
        /* 45 */ { [](const A& a) { return oneOf(a.last(), { "f1", "f2" }) && a.prev() == L1("osc"); },
                   [](const A&) { return ParamKind::log(20, 20000, QStringLiteral("Hz")); } },
        /* 46 */ { [](const A& a) { return a.last() == L1("fsel") && a.prev() == L1("osc"); },
                   [](const A&) { return ParamKind::choice(Osc::fsels()); } },
        /* 47 */ { [](const A& a) { return a.last() == L1("type") && a.prev() == L1("osc"); },
                   [](const A&) { return ParamKind::choice(Osc::types()); } },
        /* 48 */ { [](const A& a) { return a.last() == L1("dest") && a.prev() == L1("osc"); },
                   [](const A&) { return ParamKind::choice(Osc::dests()); } },
        /* 49 */ { [](const A& a) {
                      // The leaf "on" occurs under other parents too, so all three parts are
                      // checked; an "on" that fits neither this rule nor the output delay rule
                      // gets no kind from this table.
                      return a.last() == L1("on") && a.prev() == L1("osc") && a.first() == L1("-stat");
                  },
                   toggle },
        /* 50 */ { [](const A& a) { return a.n() == 3 && a.first() == L1("-stat") && a.at(1) == L1("talk"); },
                   toggle },
        /* 51 */ { [](const A& a) { return a.last() == L1("safes") && a.first() == L1("-show"); },
                   [](const A&) { return linear(0, 511); } },
        /* 52 */ { [](const A& a) { return a.last() == L1("hasdata") && a.first() == L1("-libs"); }, toggle },
        /* 53 */ { [](const A& a) { return a.last() == L1("flags") && a.first() == L1("-libs"); },
                   [](const A&) { return linear(0, 65535); } },
        /* 54 */ { [](const A& a) { return a.last() == L1("name") && a.first() == L1("-libs"); },
                   [](const A&) { return ParamKind::text(); } },
        /* 55 */ { [](const A& a) { return a.n() == 4 && a.first() == L1("config") && a.at(1) == L1("routing"); },
                   routingBlock },
        /* 56 */ { [](const A& a) { return a.last() == L1("clockrate"); },
                   [](const A&) { return ParamKind::choice(Prefs::clockRates()); } },
        /* 57 */ { [](const A& a) { return a.last() == L1("clocksource"); },
                   [](const A&) { return ParamKind::choice(Prefs::clockSources()); } },
        /* 58 */ { [](const A& a) { return a.last() == L1("show_control"); },
                   [](const A&) { return ParamKind::choice(Prefs::showControls()); } },
        /* 59 */ { [](const A& a) { return a.last() == L1("rec_control"); },
                   [](const A&) { return ParamKind::choice(Prefs::recControls()); } },
        /* 60 */ { [](const A& a) { return a.last() == L1("invertmutes"); },
                   [](const A&) { return ParamKind::choice(Prefs::muteModes()); } },
        /* 61 */ { [](const A& a) {
                      // Only the last component is compared, so these words must not be reused for
                      // a parameter that is not a switch, unless a narrower row is put above this
                      // one.
                      return oneOf(a.last(), { "hardmute", "dcamute", "confirm_general", "confirm_overwrite",
                                               "confirm_sceneload", "selfollowsbank", "scene_advance",
                                               "safe_masterlevels", "autosel", "viewrtn" });
                  },
                   toggle },
        /* 62 */ { [](const A& a) { return a.prev() == L1("linkcfg"); }, toggle },
        /* 63 */ { [](const A& a) { return a.last() == L1("dca") && a.prev() == L1("grp"); },
                   [](const A&) { return linear(0, 255); } },
        /* 64 */ { [](const A& a) { return a.last() == L1("mute") && a.prev() == L1("grp"); },
                   [](const A&) { return linear(0, 63); } },
    } };
    return table;
}

} // namespace

// Returns the kind by value, built anew for each call from the matching rule, so the caller holds
// nothing that belongs to the table.
std::optional<ParamKind> kind(const QString& address)
{
    const AddressParts a(address);
    // An address without components stops here, since the conditions below go on to ask for its
    // first, last and previous component.
    if (a.n() == 0)
        return std::nullopt;
    // A plain scan in table order. "/fx/2/type" fails rules 1 to 13 and stops at 14.
    // "/outputs/main/12/pos" passes rule 6, because its parent is "12", and is answered by rule
    // 36.
    for (const Rule& rule : rules())
        if (rule.when(a))
            return rule.kind(a);
    return std::nullopt;
}

} // namespace X32
