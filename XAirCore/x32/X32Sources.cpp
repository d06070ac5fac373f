/*
 * Holds the numbered choice lists of the X32 and converts strips to the console's select, solo and
 * RTA numbers. A list position is itself the value on the wire, so inserting, removing or
 * reordering an entry changes the meaning of every later value. Each list is a function-local
 * static, built on first use and returned by reference; some are derived from others, which keeps
 * their numbering aligned. The strip conversions use fixed offsets that must agree with the order
 * of selNames, and the RTA list repeats that order twice, before and after the fader.
 */
#include "x32/X32Sources.h"

#include "xair/XR18Choices.h"

namespace {

QString two(int n)
{
    // Pads without cutting: 7 becomes 07, while a number of three digits stays whole.
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// prefix + 1…count, written plainly or with two digits.
void appendNumbered(QStringList& out, const char* prefix, int count, bool twoDigits = false)
{
    for (int n = 1; n <= count; ++n)
        out << QString::fromLatin1(prefix) + (twoDigits ? two(n) : QString::number(n));
}

// prefix + 1L, 1R, 2L … for `pairs` stereo pairs.
void appendPairs(QStringList& out, const char* prefix, int pairs)
{
    // Left and right of a pair are neighbours, so four pairs fill eight positions in the order 1L,
    // 1R, 2L, 2R.
    for (int n = 1; n <= pairs; ++n) {
        out << QString::fromLatin1(prefix) + QString::number(n) + QLatin1Char('L');
        out << QString::fromLatin1(prefix) + QString::number(n) + QLatin1Char('R');
    }
}

std::optional<int64_t> plus(int64_t n, int64_t k)
{
    int64_t r = 0;
    // Strip numbers arrive unchecked and signed overflow is undefined in C++, so a sum that does
    // not fit becomes none instead of a wrapped index.
    if (__builtin_add_overflow(n, k, &r))
        return std::nullopt;
    return r;
}

} // namespace

namespace X32 {

const QStringList& sourceNames()
{
    static const QStringList list = [] {
        // The positions that result are OFF 0, IN 1 to 32, AUX 33 to 38, USB 39 and 40, FX 41 to
        // 48 and BUS 49 to 64.
        QStringList out{QStringLiteral("OFF")};
        appendNumbered(out, "IN ", 32);
        appendNumbered(out, "AUX ", 6);
        out << QStringLiteral("USB L") << QStringLiteral("USB R");
        appendPairs(out, "FX ", 4);
        appendNumbered(out, "BUS ", 16);
        return out;
    }();
    return list;
}

const QStringList& keySources()
{
    // Only entry 0 is replaced, so a key source value means the same input or bus as in
    // sourceNames.
    static const QStringList list = QStringList{QStringLiteral("SELF")} + sourceNames().mid(1);
    return list;
}

const QStringList& insertSel()
{
    static const QStringList list = [] {
        // FX1L to FX8R take 1 to 16, and AUX1 to AUX6 take 17 to 22.
        QStringList out{QStringLiteral("OFF")};
        appendPairs(out, "FX", 8);
        appendNumbered(out, "AUX", 6);
        return out;
    }();
    return list;
}

const QStringList& fxSources()
{
    static const QStringList list = [] {
        QStringList out{QStringLiteral("INS")};
        appendNumbered(out, "MIX", 16);
        out << QStringLiteral("M/C");
        return out;
    }();
    return list;
}

const QStringList& sendTypes()
{
    static const QStringList list{QStringLiteral("IN/LC"), QStringLiteral("<-EQ"), QStringLiteral("EQ->"),
                                  QStringLiteral("PRE"),   QStringLiteral("POST"), QStringLiteral("GRP")};
    return list;
}

const QStringList& eqTypesOut()
{
    // The additional types go after the shared ones, so the lower values keep the meaning they
    // have in the X Air list.
    static const QStringList list = XR18::eqTypes()
        + QStringList{QStringLiteral("BU6"),  QStringLiteral("BU12"), QStringLiteral("BS12"),
                      QStringLiteral("LR12"), QStringLiteral("BU18"), QStringLiteral("BU24"),
                      QStringLiteral("BS24"), QStringLiteral("LR24")};
    return list;
}

const QStringList& fxTypesA()
{
    static const QStringList list = [] {
        static const char* const codes[] = {
            "HALL", "AMBI", "RPLT", "ROOM", "CHAM", "PLAT", "VREV", "VRM",  "GATE", "RVRS", "DLY",
            "3TAP", "4TAP", "CRS",  "FLNG", "PHAS", "DIMC", "FILT", "ROTA", "PAN",  "SUB",  "D/RV",
            "CR/R", "FL/R", "D/CR", "D/FL", "MODD", "GEQ2", "GEQ",  "TEQ2", "TEQ",  "DES2", "DES",
            "P1A",  "P1A2", "PQ5",  "PQ5S", "WAVD", "LIM",  "CMB",  "CMB2", "FAC",  "FAC1M", "FAC2",
            "LEC",  "LEC2", "ULC",  "ULC2", "ENH2", "ENH",  "EXC2", "EXC",  "IMG",  "EDI",  "SON",
            "AMP2", "AMP",  "DRV2", "DRV",  "PIT2", "PIT",
        };
        QStringList out;
        for (const char* code : codes)
            out << QString::fromLatin1(code);
        return out;
    }();
    return list;
}

const QStringList& fxTypesB()
{
    static const QStringList list = [] {
        // The order is independent of fxTypesA: value 0 is GEQ2 here but HALL there, so a type
        // value can be named only together with its slot.
        static const char* const codes[] = {
            "GEQ2", "GEQ", "TEQ2", "TEQ",  "DES2", "DES",  "P1A",  "P1A2", "PQ5",  "PQ5S", "WAVD", "LIM",
            "FAC",  "FAC1M", "FAC2", "LEC", "LEC2", "ULC", "ULC2", "ENH2", "ENH",  "EXC2", "EXC",  "IMG",
            "EDI",  "SON", "AMP2", "AMP",  "DRV2", "DRV",  "PHAS", "FILT", "PAN",  "SUB",
        };
        QStringList out;
        for (const char* code : codes)
            out << QString::fromLatin1(code);
        return out;
    }();
    return list;
}

// Slot 4 still uses the first list and slot 5 the second. Slots outside 1 to 8 are not rejected: 0
// gets the first list, 9 the second.
const QStringList& fxTypes(int64_t slot) { return slot < 5 ? fxTypesA() : fxTypesB(); }

const QStringList& selNames()
{
    // selectIndex relies on these positions: Aux1 is 32, Fx1L is 40, Bus01 is 48, Mtx1 is 64, LR
    // is 70 and M/C is 71.
    static const QStringList list = [] {
        QStringList out;
        appendNumbered(out, "Ch", 32, true);
        appendNumbered(out, "Aux", 8);
        appendPairs(out, "Fx", 4);
        appendNumbered(out, "Bus", 16, true);
        appendNumbered(out, "Mtx", 6);
        out << QStringLiteral("LR") << QStringLiteral("M/C");
        return out;
    }();
    return list;
}

std::optional<int64_t> selectIndex(const Strip& strip)
{
    // Each offset is the group's first position in selNames minus 1, because strip numbers start
    // at 1: bus 3 gives 3 + 47 = 50, which is Bus03.
    const int64_t n = strip.number();
    switch (strip.kind()) {
    case Strip::Kind::ch: return plus(n, -1);
    case Strip::Kind::auxin: return plus(n, 31);
    case Strip::Kind::fxrtn: return plus(n, 39);
    case Strip::Kind::bus: return plus(n, 47);
    case Strip::Kind::mtx: return plus(n, 63);
    case Strip::Kind::lr: return 70;
    case Strip::Kind::mono: return 71;
    case Strip::Kind::dca:
    case Strip::Kind::fxsend:
    case Strip::Kind::aux: break;
    }
    return std::nullopt;
}

std::optional<int64_t> soloNumber(const Strip& strip)
{
    // These run one above the select numbers, so bus 3 is 51. DCAs continue after mono: DCA 1 is
    // 73, though it has no select number.
    const int64_t n = strip.number();
    switch (strip.kind()) {
    case Strip::Kind::ch: return n;
    case Strip::Kind::auxin: return plus(n, 32);
    case Strip::Kind::fxrtn: return plus(n, 40);
    case Strip::Kind::bus: return plus(n, 48);
    case Strip::Kind::mtx: return plus(n, 64);
    case Strip::Kind::lr: return 71;
    case Strip::Kind::mono: return 72;
    case Strip::Kind::dca: return plus(n, 72);
    case Strip::Kind::fxsend:
    case Strip::Kind::aux: break;
    }
    return std::nullopt;
}

// This is the pre-fader choice. Adding rtaPostOffset reaches the same strip after the fader: bus 1
// is 48, and 48 + 98 = 146 is "Bus 01 POST".
std::optional<int64_t> rtaSource(const Strip& strip) { return selectIndex(strip); }

QString rtaSourceAddress() { return QStringLiteral("/-stat/rtasource"); }

QString rtaPosAddress() { return QStringLiteral("/-prefs/rta/pos"); }

const QStringList& rtaNames()
{
    static const QStringList list = [] {
        // The first 72 entries must keep the order of selNames, since rtaSource returns a select
        // number. Monitor follows at 72 and belongs to no strip.
        QStringList out;
        appendNumbered(out, "Chan ", 32, true);
        appendNumbered(out, "Aux ", 8);
        appendPairs(out, "FX ", 4);
        appendNumbered(out, "Bus ", 16, true);
        appendNumbered(out, "Mtx ", 6);
        out << QStringLiteral("Main LR") << QStringLiteral("M/C") << QStringLiteral("Monitor");
        return out;
    }();
    return list;
}

const QStringList& rtaSources()
{
    static const QStringList list = [] {
        QStringList out = rtaNames();
        // The 73 names end at position 72, so fillers occupy 73 to 97 and the first POST name
        // lands exactly on 98.
        while (out.size() < rtaPostOffset)
            out << QStringLiteral("\u2013");
        for (const QString& name : rtaNames())
            out << name + QStringLiteral(" POST");
        return out;
    }();
    return list;
}

bool rtaSourceUsable(int64_t n)
{
    // Accepts 0 to 72 and 98 to 170. The gap between them holds the fillers, and negative numbers
    // fail both ranges.
    return (n >= 0 && n < rtaNames().size()) || (n >= rtaPostOffset && n < rtaSources().size());
}

bool sendsToMatrix(const Strip& strip)
{
    return strip.is(Strip::Kind::bus) || strip.is(Strip::Kind::lr) || strip.is(Strip::Kind::mono);
}

} // namespace X32
