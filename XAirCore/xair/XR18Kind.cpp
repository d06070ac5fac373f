/*
 * Works out what kind of value an X Air address carries, going by the address text alone.
 * ruleKind() splits the address into its elements once and tries the table from the top; a
 * matching rule then builds the ParamKind, taking its choices from the lists in XR18Choices where
 * the value is an index. Most rules look only at the last element or the one before it, so one
 * rule serves many strips. Special cases therefore have to stand above the general rule that would
 * also match them.
 */
#include "xair/XR18Kind.h"

#include "xair/XR18Choices.h"

#include <array>

namespace XR18 {

namespace {

using A = AddressParts;
using L1 = QLatin1String;
using namespace KindRules;

// Headamps 17 and up are line inputs with a smaller gain range.
ParamKind headampGain(const A& a)
{
    // The element before "gain" is the headamp number. If it cannot be read as a number, the wider
    // range up to 60 dB applies. Headamp 16 gives -12 to 60 and headamp 17 gives -12 to 20, the
    // same limits as headampRange().
    const auto n = A::decimal(a.prev());
    return linear(-12, n && *n > 16 ? 20 : 60, "dB");
}

// First rule whose condition holds wins; the order is part of the meaning
// (a "mode" under "gate" is decided before the catch-all "mode" rule, a
// "type" under "filter" before the EQ and FX types, and so on).
const std::array<Rule, 44>& rules()
{
    // The array size has to equal the number of rules. One rule too many does not compile, but a
    // size that is too large compiles and leaves default-made entries at the end, which ruleKind()
    // would still try to call. The table is built once, on first use. The lists named inside the
    // rules are fetched only when a rule matches. In the "q" rule the bounds run from the larger
    // to the smaller value, 10 to 0.3, unlike the other ranges, which ascend.
    static const std::array<Rule, 44> table = { {
        // empty address or slashes only
        { [](const A& a) { return a.n() == 0; }, [](const A&) { return ParamKind::text(); } },
        // links, mute groups and solo switches
        { [](const A& a) {
              // Here "mute" is the parent element, as in "/config/mute/1", and the switch number
              // comes last. An address that ends in "mute" is left to the mask rule further down.
              // The "solosw" test does not look at the first element.
              return (a.first() == L1("config") && oneOf(a.prev(), { "chlink", "buslink", "mute" }))
                  || a.prev() == L1("solosw");
          },
          [](const A&) { return ParamKind::toggle(); } },
        // /-stat/networks/NN/ssid
        { [](const A& a) {
              // at() counts from 0, so "networks" is the second of exactly four elements and the
              // two-character number the third. An "ssid" at any other depth does not match.
              return a.n() == 4 && a.prev().size() == 2 && a.at(1) == L1("networks") && a.last() == L1("ssid");
          },
          [](const A&) { return ParamKind::text(); } },
        { [](const A& a) { return a.prev() == L1("geq"); }, [](const A&) { return linear(-15, 15, "dB"); } },
        { [](const A& a) { return a.last() == L1("keysrc"); },
          [](const A&) { return ParamKind::choice(keySources()); } },
        { [](const A& a) { return a.prev() == L1("filter") && a.last() == L1("type"); },
          [](const A&) { return ParamKind::choice(sideFilterTypes()); } },
        { [](const A& a) { return a.last() == L1("name"); }, [](const A&) { return ParamKind::text(); } },
        { [](const A& a) { return oneOf(a.last(), { "fader", "level" }); },
          [](const A&) { return ParamKind::fader(); } },
        { [](const A& a) { return a.last() == L1("pan"); }, [](const A&) { return linear(-100, 100); } },
        { [](const A& a) { return a.last() == L1("tap") && a.has(L1("mix")); },
          [](const A&) { return ParamKind::choice(sendTaps()); } },
        { [](const A& a) { return a.last() == L1("grpon") && a.has(L1("mix")); },
          [](const A&) { return ParamKind::toggle(); } },
        { [](const A& a) { return a.last() == L1("color"); },
          [](const A&) { return ParamKind::choice(colorChoices()); } },
        { [](const A& a) { return oneOf(a.last(), { "on", "hpon", "invert", "phantom", "lr", "auto", "insert" }); },
          [](const A&) { return ParamKind::toggle(); } },
        // group membership masks: 4 bits under "grp", else a plain switch value
        { [](const A& a) { return oneOf(a.last(), { "mute", "dca" }); },
          [](const A& a) { return a.prev() == L1("grp") ? linear(0, 15) : linear(0, 1); } },
        { [](const A& a) { return a.last() == L1("sel") && a.prev() == L1("insert"); },
          [](const A& a) {
              // Channels and buses use different lists for the same element, so the first element
              // decides: value 3 is "FX2A" under "/ch" and "FX3" under any other strip.
              return ParamKind::choice(a.first() == L1("ch") ? insertChannel() : insertBus());
          } },
        { [](const A& a) { return a.last() == L1("insrc"); },
          [](const A&) { return ParamKind::choice(insrcNames()); } },
        { [](const A& a) { return a.last() == L1("rtnsrc"); },
          [](const A&) { return ParamKind::choice(rtnSources()); } },
        { [](const A& a) { return a.last() == L1("group") && a.prev() == L1("automix"); },
          [](const A&) { return choices({ "OFF", "X", "Y" }); } },
        { [](const A& a) { return a.last() == L1("weight"); }, [](const A&) { return linear(-12, 12, "dB"); } },
        { [](const A& a) { return a.last() == L1("rtnsw"); }, [](const A&) { return ParamKind::toggle(); } },
        { [](const A& a) { return a.last() == L1("rtntrim"); }, [](const A&) { return linear(-18, 18, "dB"); } },
        { [](const A& a) { return a.last() == L1("state") && a.prev() == L1("tape"); },
          [](const A&) { return ParamKind::choice(tapeStates()); } },
        { [](const A& a) { return a.last() == L1("source") && a.prev() == L1("rta"); },
          [](const A&) { return ParamKind::choice(rtaSources()); } },
        { [](const A& a) { return a.last() == L1("pos") && a.prev() == L1("rta"); },
          [](const A&) { return choices({ "PRE", "POST" }); } },
        { [](const A& a) { return a.last() == L1("X"); }, [](const A&) { return ParamKind::toggle(); } },
        { [](const A& a) { return a.last() == L1("Y") && oneOf(a.prev(), { "amixenable", "amixlock" }); },
          [](const A&) { return ParamKind::toggle(); } },
        { [](const A& a) {
              // All three tests must hold, so "/headamp/05/gain" matches but "/headamp/100/gain"
              // does not. No later rule handles "gain", so such an address ends without a kind.
              return a.last() == L1("gain") && a.prev().size() == 2 && a.first() == L1("headamp");
          },
          headampGain },
        { [](const A& a) { return a.last() == L1("hpf"); }, [](const A&) { return logarithmic(20, 400, "Hz"); } },
        { [](const A& a) { return a.last() == L1("type"); },
          [](const A& a) { return ParamKind::choice(a.first() == L1("fx") ? fxTypes() : eqTypes()); } },
        { [](const A& a) { return a.last() == L1("f"); }, [](const A&) { return logarithmic(20, 20000, "Hz"); } },
        { [](const A& a) { return a.last() == L1("g"); }, [](const A&) { return linear(-15, 15, "dB"); } },
        { [](const A& a) { return a.last() == L1("q"); }, [](const A&) { return logarithmic(10, 0.3); } },
        { [](const A& a) { return a.last() == L1("thr"); },
          [](const A& a) { return a.prev() == L1("gate") ? linear(-80, 0, "dB") : linear(-60, 0, "dB"); } },
        { [](const A& a) { return a.last() == L1("range"); }, [](const A&) { return linear(3, 60, "dB"); } },
        { [](const A& a) { return a.last() == L1("attack"); }, [](const A&) { return linear(0, 120, "ms"); } },
        { [](const A& a) { return a.last() == L1("hold"); }, [](const A&) { return logarithmic(0.02, 2000, "ms"); } },
        { [](const A& a) { return a.last() == L1("release"); }, [](const A&) { return logarithmic(5, 4000, "ms"); } },
        { [](const A& a) { return a.last() == L1("ratio"); }, [](const A&) { return ParamKind::choice(ratios()); } },
        { [](const A& a) { return a.last() == L1("knee"); }, [](const A&) { return linear(0, 5); } },
        { [](const A& a) { return a.last() == L1("mgain"); }, [](const A&) { return linear(0, 24, "dB"); } },
        { [](const A& a) { return a.last() == L1("mix"); }, [](const A&) { return linear(0, 100, "%"); } },
        { [](const A& a) { return a.last() == L1("mode"); },
          [](const A& a) {
              // "mode" has three meanings, told apart by the parent element. A gate offers the
              // five gate modes.
              if (a.prev() == L1("gate"))
                  return ParamKind::choice(gateModes());
              // An equaliser's mode selects its type of EQ.
              if (a.prev() == L1("eq"))
                  return choices({ "PEQ", "GEQ", "TEQ" });
              // Any other parent falls through to the compressor or expander choice, so a new kind
              // of "mode" needs its own test above this line or a rule placed earlier in the
              // table.
              return choices({ "COMP", "EXP" });
          } },
        { [](const A& a) { return a.last() == L1("det"); }, [](const A&) { return choices({ "PEAK", "RMS" }); } },
        { [](const A& a) { return a.last() == L1("env"); }, [](const A&) { return choices({ "LIN", "LOG" }); } },
    } };
    return table;
}

} // namespace

const QStringList& colorChoices()
{
    // The plain colours come first and the same names with "i" follow, so the second form is the
    // plain position plus 8: "RD" is 1 and "RDi" is 9. "OFF" takes part as well, which gives
    // "OFFi" at 8 and 16 entries in all. The offset follows the length of colors(), so a colour
    // added there would move the whole second half.
    static const QStringList list = [] {
        QStringList out = colors();
        for (const QString& c : colors())
            out << c + QLatin1Char('i');
        return out;
    }();
    return list;
}

const QStringList& rtnSources()
{
    // Value 0 is "U01" and value 17 is "U18". IORouting::chReturnSources() gets the same names by
    // cutting up its long table, so a change to one list must be repeated in the other.
    static const QStringList list = [] {
        QStringList out;
        for (int n = 1; n <= 18; ++n)
            out << QLatin1Char('U') + two(n);
        return out;
    }();
    return list;
}

std::optional<ParamKind> ruleKind(const QString& address)
{
    // The address is split once and the result is passed to each test and to the rule that builds
    // the kind. "/ch/01/gate/thr", for example, passes over the earlier rules, matches on "thr"
    // and gets -80 to 0 dB because its parent is "gate"; under another parent the range starts at
    // -60.
    const AddressParts a(address);
    for (const Rule& rule : rules())
        if (rule.when(a))
            return rule.kind(a);
    // Having no rule is a normal result, not an error: "/routing/aux/01/src" matches nothing here.
    // Callers must be ready for an empty optional.
    return std::nullopt;
}

} // namespace XR18
