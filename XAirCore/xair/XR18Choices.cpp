/*
 * Holds the X Air family's choice lists and the small lookups that depend on their order. Because
 * an entry's position is its wire value, several functions repeat a list's layout as arithmetic:
 * rtaSource() mirrors rtaSources(), and geq() uses a name from geqNames() as the end of an
 * address. Address builders take numbers counted from 1 and format them through two(), whereas
 * list positions count from 0. The per-strip and per-input lookups return no value when the
 * console has no matching entry.
 */
#include "xair/XR18Choices.h"

#include "x32/X32Sources.h"

#include "console/MixerProfile.h"

namespace XR18 {

QString meterStream() { return QStringLiteral("/meters/1"); }
QString rtaSourceAddress() { return QStringLiteral("/-stat/rta/source"); }
QString rtaPosAddress() { return QStringLiteral("/-stat/rta/pos"); }

const QStringList& colors()
{
    static const QStringList list = { "OFF", "RD", "GN", "YE", "BL", "MG", "CY", "WH" };
    return list;
}

const QStringList& eqTypes()
{
    static const QStringList list = { "LCut", "LShv", "PEQ", "VEQ", "HShv", "HCut" };
    return list;
}

const QStringList& ratios()
{
    static const QStringList list = { "1.1", "1.3", "1.5", "2.0", "2.5", "3.0",
                                      "4.0", "5.0", "7.0", "10",  "20",  "100" };
    return list;
}

const QStringList& gateModes()
{
    static const QStringList list = { "EXP2", "EXP3", "EXP4", "GATE", "DUCK" };
    return list;
}

const QStringList& sideFilterTypes()
{
    static const QStringList list = { "LC6", "LC12", "HC6", "HC12", "1.0", "2.0", "3.0", "5.0", "10.0" };
    return list;
}

const QStringList& sendTaps()
{
    static const QStringList list = { "IN", "PREEQ", "POSTEQ", "PRE", "POST", "GRP" };
    return list;
}

const QStringList& tapeStates()
{
    static const QStringList list = { "STOP", "PLAY PAUSE", "PLAY", "REC PAUSE", "RECORD", "FF", "REW" };
    return list;
}

const QStringList& insertChannel()
{
    // Channels choose one side of an effect, buses the whole effect, so the same value means
    // different things: 3 is "FX2A" here but "FX3" in insertBus().
    static const QStringList list = { "OFF",  "FX1A", "FX1B", "FX2A", "FX2B",
                                      "FX3A", "FX3B", "FX4A", "FX4B" };
    return list;
}

const QStringList& insertBus()
{
    static const QStringList list = { "OFF", "FX1", "FX2", "FX3", "FX4" };
    return list;
}

const QStringList& keySources()
{
    // SELF takes position 0, so channel n is value n and bus n is 16 + n; Bus2 is 18.
    static const QStringList list = [] {
        QStringList l{ QStringLiteral("SELF") };
        for (int n = 1; n <= 16; ++n)
            l << QStringLiteral("Ch") + two(n);
        for (int n = 1; n <= 6; ++n)
            l << QStringLiteral("Bus") + QString::number(n);
        return l;
    }();
    return list;
}

const QStringList& insrcNames()
{
    // Input n is value n - 1, unlike keySources(), where channel n is value n. The two line inputs
    // are 16 and 17, and OFF comes last at 18 instead of first.
    static const QStringList list = [] {
        QStringList l;
        for (int n = 1; n <= 16; ++n)
            l << QStringLiteral("IN ") + QString::number(n);
        l << QStringLiteral("LINE 17") << QStringLiteral("LINE 18") << QStringLiteral("OFF");
        return l;
    }();
    return list;
}

const QStringList& rtaSources()
{
    // rtaSource() holds the same layout as offsets: channel n at n, Aux 17, FX n at 17 + n, Bus n
    // at 21 + n, Send n at 27 + n, Main LR 32. Change both together.
    static const QStringList list = [] {
        QStringList l{ QStringLiteral("Selected Ch") };
        for (int n = 1; n <= 16; ++n)
            l << QStringLiteral("Chan ") + two(n);
        l << QStringLiteral("Aux");
        for (int n = 1; n <= 4; ++n)
            l << QStringLiteral("FX ") + QString::number(n);
        for (int n = 1; n <= 6; ++n)
            l << QStringLiteral("Bus ") + two(n);
        for (int n = 1; n <= 4; ++n)
            l << QStringLiteral("Send ") + QString::number(n);
        l << QStringLiteral("Main LR");
        return l;
    }();
    return list;
}

const QStringList& geqNames()
{
    // These are also the last element of the band addresses built by geq(), so the spelling, such
    // as "1k25" or "31.5", is part of the address. The order must match geqHz in the header.
    static const QStringList list = {
        "20",  "25",  "31.5", "40",  "50",  "63",  "80",   "100", "125", "160", "200",
        "250", "315", "400",  "500", "630", "800", "1k",   "1k25", "1k6", "2k",  "2k5",
        "3k15", "4k", "5k",   "6k3", "8k",  "10k", "12k5", "16k", "20k",
    };
    return list;
}

const QStringList& fxTypes()
{
    // The X Air family names its effects exactly as the X32's full list.
    return X32::fxTypesA();
}

QString two(int64_t n)
{
    // "%02d": a leading zero only for 0…9; negative numbers keep their sign.
    if (n >= 0 && n < 10)
        return QLatin1Char('0') + QString::number(n);
    return QString::number(n);
}

QString headampGain(int64_t n)
{
    return QStringLiteral("/headamp/") + two(n) + QStringLiteral("/gain");
}

QString phantom(int64_t n)
{
    return QStringLiteral("/headamp/") + two(n) + QStringLiteral("/phantom");
}

QString snapName(int64_t n)
{
    return QStringLiteral("/-snap/") + two(n) + QStringLiteral("/name");
}

QString geq(const Strip& strip, int band)
{
    const QStringList& names = geqNames();
    // The range is tested first because at() requires a valid index. Callers have to check for the
    // empty text before using it as an address.
    if (band < 0 || band >= names.size())
        return QString();
    return strip.base() + QStringLiteral("/geq/") + names.at(band);
}

bool hasGEQ(const Strip& strip)
{
    return strip.is(Strip::Kind::bus) || strip.is(Strip::Kind::lr);
}

std::optional<int> rtaSource(const Strip& strip)
{
    const int64_t n = strip.number();
    // Adds a group's offset after checking the strip number against the group's size, so a number
    // that is too high cannot run into the next group. FX return 3 gives 3 + 17 = 20, "FX 3"; FX
    // return 5 would give 22, which is "Bus 01".
    auto within = [n](int64_t count, int64_t offset) -> std::optional<int> {
        if (n < 1 || n > count)
            return std::nullopt;
        return int(n + offset);
    };
    switch (strip.kind()) {
    case Strip::Kind::ch:
        return within(16, 0);
    case Strip::Kind::aux:
        return 17;
    case Strip::Kind::fxrtn:
        return within(4, 17);
    case Strip::Kind::bus:
        return within(6, 21);
    case Strip::Kind::fxsend:
        return within(4, 27);
    case Strip::Kind::lr:
        return 32;
    case Strip::Kind::dca:
    case Strip::Kind::auxin:
    case Strip::Kind::mtx:
    case Strip::Kind::mono:
        break;
    }
    return std::nullopt;
}

std::pair<double, double> headampRange(int64_t n)
{
    // The same limits are written out in the headamp rule of XR18Kind.cpp, so both places must
    // change together. The number is not checked for existence; 0 gets the wider range.
    return n < 17 ? std::pair<double, double>(-12, 60) : std::pair<double, double>(-12, 20);
}

std::optional<int> headampFor(std::optional<int64_t> insrc, const MixerProfile& profile)
{
    if (profile.family == MixerFamily::x32 || !insrc)
        return std::nullopt;
    const int64_t v = *insrc;
    // Negative values name no input either.
    if (v < 0 || v >= 16)
        return std::nullopt;
    const int64_t mic = profile.micPreamps;
    const int64_t line = profile.lineInputs;
    if (v >= mic + line)
        return std::nullopt;
    // Microphone headamps are numbered from 1 and line headamps from 17, whatever the number of
    // preamps. With 12 preamps and 4 line inputs, value 11 gives headamp 12, value 12 gives 17 and
    // value 15 gives 20.
    if (v < mic)
        return int(v + 1);
    return int(v - mic + 17);
}

} // namespace XR18
