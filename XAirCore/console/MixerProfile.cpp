/*
 * Describes each supported console model by its counts and features, and answers questions from
 * them. detect() turns a model text into one of the built-in profiles; the strip lists, labels and
 * has() checks are then derived from that profile's numbers, so a model is defined in one place.
 * wire() and app() rewrite addresses for the X32 family only. The built-in profiles and model
 * lists are created on first use and then shared.
 */
#include "console/MixerProfile.h"

#include "x32/X32Address.h"

#include <algorithm>
#include <limits>

// The long run of numbers and flags converts silently from one to another, so two swapped
// arguments would still compile. xairModel and x32Model pass them by position and must follow this
// order.
MixerProfile::MixerProfile(MixerFamily family, QString model, uint16_t port, int channels,
                           int micPreamps, int lineInputs, bool auxIn, int fxReturns, int buses,
                           int fxSends, int dcas, int muteGroups, int fxSlots, int auxOuts,
                           int usbAudio, bool ultranet, int auxInputs, int matrices, bool hasMono)
    : family(family)
    , model(std::move(model))
    , port(port)
    , channels(channels)
    , micPreamps(micPreamps)
    , lineInputs(lineInputs)
    , auxIn(auxIn)
    , fxReturns(fxReturns)
    , buses(buses)
    , fxSends(fxSends)
    , dcas(dcas)
    , muteGroups(muteGroups)
    , fxSlots(fxSlots)
    , auxOuts(auxOuts)
    , usbAudio(usbAudio)
    , ultranet(ultranet)
    , auxInputs(auxInputs)
    , matrices(matrices)
    , hasMono(hasMono)
{
}

// Equal profiles must hash alike, so a field mixed in here also has to take part in the
// comparison. All constructor fields are included.
size_t qHash(const MixerProfile& p, size_t seed) noexcept
{
    return qHashMulti(seed, mixerFamilyRawValue(p.family), p.model, p.port, p.channels, p.micPreamps,
                      p.lineInputs, p.auxIn, p.fxReturns, p.buses, p.fxSends, p.dcas, p.muteGroups,
                      p.fxSlots, p.auxOuts, p.usbAudio, p.ultranet, p.auxInputs, p.matrices, p.hasMono);
}

// ---- built-in models ------------------------------------------------------

namespace {

constexpr uint16_t xairPort = 10024;
constexpr uint16_t x32Port = 10023;

// Fills in what the X Air models share: 4 FX returns, 6 buses, 4 FX sends, 4 DCAs, 4 mute groups
// and 4 FX slots, with no numbered aux inputs, matrices or mono bus.
MixerProfile xairModel(const char* model, int channels, int mic, int line, bool auxIn, int auxOuts,
                       int usb, bool ultranet)
{
    return MixerProfile(MixerFamily::xair, QString::fromLatin1(model), xairPort, channels, mic, line,
                        auxIn, 4, 6, 4, 4, 4, 4, auxOuts, usb, ultranet, 0, 0, false);
}

// Models of this family differ here only in name and mic preamp count. The channel count stays 32
// even with 0 preamps, and 0 FX sends makes busStrips() and sendTargets() leave that kind out.
MixerProfile x32Model(const char* model, int mic)
{
    return MixerProfile(MixerFamily::x32, QString::fromLatin1(model), x32Port, 32, mic, 0, true, 8, 16,
                        0, 8, 6, 8, 6, 0, true, 8, 6, true);
}

} // namespace

// Built on the first call and kept for the whole run, so the reference stays valid. This also lets
// the lists and detect() call the getters without depending on the order of start-up. The other
// model getters work the same way.
const MixerProfile& MixerProfile::xr18()
{
    static const MixerProfile p = xairModel("XR18", 16, 16, 0, true, 6, 18, true);
    return p;
}
const MixerProfile& MixerProfile::mr18()
{
    static const MixerProfile p = xairModel("MR18", 16, 16, 0, true, 6, 18, true);
    return p;
}
const MixerProfile& MixerProfile::x18()
{
    static const MixerProfile p = xairModel("X18", 16, 16, 0, true, 6, 18, true);
    return p;
}
// Its 8 mic preamps and 8 line inputs add up to the 16 channels. Without an aux input, auxLabel()
// names the aux strip "USB".
const MixerProfile& MixerProfile::xr16()
{
    static const MixerProfile p = xairModel("XR16", 16, 8, 8, false, 4, 0, false);
    return p;
}
const MixerProfile& MixerProfile::xr12()
{
    static const MixerProfile p = xairModel("XR12", 12, 4, 8, false, 2, 0, false);
    return p;
}
const MixerProfile& MixerProfile::mr12()
{
    static const MixerProfile p = xairModel("MR12", 12, 4, 8, false, 2, 0, false);
    return p;
}
const MixerProfile& MixerProfile::x32()
{
    static const MixerProfile p = x32Model("X32", 32);
    return p;
}
const MixerProfile& MixerProfile::x32c()
{
    static const MixerProfile p = x32Model("X32C", 16);
    return p;
}
const MixerProfile& MixerProfile::x32p()
{
    static const MixerProfile p = x32Model("X32P", 16);
    return p;
}
const MixerProfile& MixerProfile::x32rack()
{
    static const MixerProfile p = x32Model("X32RACK", 16);
    return p;
}
const MixerProfile& MixerProfile::x32core()
{
    static const MixerProfile p = x32Model("X32CORE", 0);
    return p;
}
const MixerProfile& MixerProfile::m32()
{
    static const MixerProfile p = x32Model("M32", 32);
    return p;
}
const MixerProfile& MixerProfile::m32r()
{
    static const MixerProfile p = x32Model("M32R", 16);
    return p;
}
const MixerProfile& MixerProfile::m32c()
{
    static const MixerProfile p = x32Model("M32C", 0);
    return p;
}

const std::vector<MixerProfile>& MixerProfile::xairModels()
{
    static const std::vector<MixerProfile> list{xr18(), mr18(), x18(), xr16(), xr12(), mr12()};
    return list;
}

const std::vector<MixerProfile>& MixerProfile::x32Models()
{
    static const std::vector<MixerProfile> list{x32(),  x32c(), x32p(), x32rack(),
                                                x32core(), m32(), m32r(), m32c()};
    return list;
}

const std::vector<MixerProfile>& MixerProfile::all()
{
    static const std::vector<MixerProfile> list = [] {
        std::vector<MixerProfile> out = xairModels();
        out.insert(out.end(), x32Models().begin(), x32Models().end());
        return out;
    }();
    return list;
}

namespace {

// Space separators and the tab; line breaks are deliberately kept.
bool isTrimmed(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

// Compares by prefix after upper-casing and trimming, so " xr18-ab" finds the XR18. A text that
// fits no name, an empty one included, gives the XR18 as well.
MixerProfile MixerProfile::detect(const QString& modelText)
{
    const QString upper = modelText.toUpper();
    qsizetype begin = 0;
    qsizetype end = upper.size();
    while (begin < end && isTrimmed(upper.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(upper.at(end - 1)))
        --end;
    const QStringView text = QStringView(upper).mid(begin, end - begin);

    // Longer names first where one name is a prefix of another.
    using Getter = const MixerProfile& (*)();
    // The first match wins. X32CORE begins with X32C, so in the reverse order it would be taken
    // for an X32C, with 16 mic preamps instead of 0. Plain X32 and M32 come after their longer
    // names for the same reason.
    static const std::pair<const char*, Getter> order[] = {
        {"XR18", &xr18},       {"MR18", &mr18},       {"XR16", &xr16}, {"XR12", &xr12},
        {"MR12", &mr12},       {"X18", &x18},         {"X32RACK", &x32rack},
        {"X32CORE", &x32core}, {"X32C", &x32c},       {"X32P", &x32p}, {"X32", &x32},
        {"M32R", &m32r},       {"M32C", &m32c},       {"M32", &m32},
    };
    for (const auto& [name, profile] : order) {
        if (text.startsWith(QLatin1String(name)))
            return profile();
    }
    return xr18();
}

// ---- address dialect --------------------------------------------------------

// The application speaks the X Air dialect; only X32-family consoles need
// their addresses rewritten at the edge.
QString MixerProfile::wire(const QString& address) const
{
    return isX32() ? X32::wire(address) : address;
}

QString MixerProfile::app(const QString& address) const
{
    return isX32() ? X32::app(address) : address;
}

// ---- strip lists ------------------------------------------------------------

namespace {

// Strip numbers start at 1. A count of 0 adds nothing, so callers can append a kind the model
// lacks without asking first.
void appendStrips(std::vector<Strip>& out, Strip (*make)(int64_t), int count)
{
    for (int n = 1; n <= count; ++n)
        out.push_back(make(n));
}

QStringList linkPairs(int count)
{
    QStringList out;
    // Visits odd numbers and stops before count, so a last strip without a partner is left out: 5
    // gives 1-2 and 3-4.
    for (int n = 1; n < count; n += 2)
        out << QString::number(n) + QLatin1Char('-') + QString::number(n + 1);
    return out;
}

} // namespace

std::vector<int> MixerProfile::nums(int64_t n)
{
    // Counts come from profiles; a hostile count is bounded rather than
    // allowed to exhaust memory.
    constexpr int64_t limit = 1 << 16;
    std::vector<int> out;
    for (int64_t k = 1; k <= std::min(n, limit); ++k)
        out.push_back(int(k));
    return out;
}

// The order is channels, aux, FX returns. X Air has one aux strip without a number and the X32
// family numbered ones, so an XR18 gives 16 + 1 + 4 = 21 strips and an X32 gives 32 + 8 + 8 = 48.
std::vector<Strip> MixerProfile::inputs() const
{
    std::vector<Strip> out;
    appendStrips(out, &Strip::ch, channels);
    if (isX32())
        appendStrips(out, &Strip::auxin, auxInputs);
    else
        out.push_back(Strip::aux());
    appendStrips(out, &Strip::fxrtn, fxReturns);
    return out;
}

std::vector<Strip> MixerProfile::busStrips() const
{
    std::vector<Strip> out;
    appendStrips(out, &Strip::bus, buses);
    appendStrips(out, &Strip::fxsend, fxSends);
    appendStrips(out, &Strip::mtx, matrices);
    return out;
}

std::vector<Strip> MixerProfile::mainStrips() const
{
    if (hasMono)
        return {Strip::lr(), Strip::mono()};
    return {Strip::lr()};
}

std::vector<Strip> MixerProfile::dcaStrips() const
{
    std::vector<Strip> out;
    appendStrips(out, &Strip::dca, dcas);
    return out;
}

// Joins the four groups in a fixed order: an XR18 gives 21 inputs, 10 buses and FX sends, 1 main
// and 4 DCAs, 36 in all.
std::vector<Strip> MixerProfile::allStrips() const
{
    std::vector<Strip> out = inputs();
    for (const auto& part : {busStrips(), mainStrips(), dcaStrips()})
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Buses come first, then FX sends. The main target is not listed, although has() accepts it.
std::vector<SendTarget> MixerProfile::sendTargets() const
{
    std::vector<SendTarget> out;
    for (int n = 1; n <= buses; ++n)
        out.push_back(SendTarget::bus(n));
    for (int n = 1; n <= fxSends; ++n)
        out.push_back(SendTarget::fx(n));
    return out;
}

std::vector<int> MixerProfile::fxSlotNumbers() const { return nums(fxSlots); }

std::vector<int> MixerProfile::muteGroupNumbers() const { return nums(muteGroups); }

std::vector<int> MixerProfile::dcaNumbers() const { return nums(dcas); }

QStringList MixerProfile::chLinkPairs() const { return linkPairs(channels); }

QStringList MixerProfile::busLinkPairs() const { return linkPairs(buses); }

// ---- questions about strips -------------------------------------------------

bool MixerProfile::has(const Strip& strip) const
{
    const int64_t n = strip.number();
    // Counted strips are numbered from 1, so 0 and negative numbers are refused. An XR18 has
    // channel 16 but not 17.
    const auto within = [n](int count) { return n >= 1 && n <= count; };
    switch (strip.kind()) {
    case Strip::Kind::ch: return within(channels);
    case Strip::Kind::fxrtn: return within(fxReturns);
    case Strip::Kind::bus: return within(buses);
    case Strip::Kind::fxsend: return within(fxSends);
    case Strip::Kind::dca: return within(dcas);
    case Strip::Kind::auxin: return within(auxInputs);
    case Strip::Kind::mtx: return within(matrices);
    case Strip::Kind::aux: return family == MixerFamily::xair;
    case Strip::Kind::lr: return true;
    case Strip::Kind::mono: return hasMono;
    }
    return false;
}

bool MixerProfile::has(const SendTarget& target) const
{
    // Bus and FX targets are checked as the strips they feed, so both has() functions agree. The
    // main target exists on every model.
    switch (target.kind()) {
    case SendTarget::Kind::bus: return has(Strip::bus(target.number()));
    case SendTarget::Kind::fx: return has(Strip::fxsend(target.number()));
    case SendTarget::Kind::main: break;
    }
    return true;
}

QString MixerProfile::label(const Strip& strip) const
{
    if (strip.is(Strip::Kind::aux))
        return auxLabel();
    if (isX32() && strip.is(Strip::Kind::fxrtn)) {
        // Each X32 FX return is one side of a stereo pair: FX 1L, FX 1R, FX 2L ...
        const int64_t n = strip.number();
        // For n = 3 the pair is (3 + 1) / 2 = 2 and the odd number makes it "FX 2L"; n = 4 gives
        // "FX 2R". The largest 64-bit number has its own branch because n + 1 would overflow. It
        // is odd, so n / 2 + 1 names the same pair.
        const int64_t pair = n == std::numeric_limits<int64_t>::max() ? n / 2 + 1 : (n + 1) / 2;
        return QStringLiteral("FX ") + QString::number(pair)
            + (n % 2 != 0 ? QLatin1Char('L') : QLatin1Char('R'));
    }
    return strip.label();
}

QString MixerProfile::auxLabel() const
{
    return auxIn ? QStringLiteral("Aux") : QStringLiteral("USB");
}

bool MixerProfile::isStereo(const Strip& strip) const
{
    // X32 FX returns are single sides of a pair, as label() shows, so they do not count as stereo
    // here; on X Air one return carries both sides.
    if (isX32())
        return strip.is(Strip::Kind::lr);
    return strip.is(Strip::Kind::fxrtn) || strip.is(Strip::Kind::aux) || strip.is(Strip::Kind::lr);
}

// An X32 model has automix on its first 8 channels only; on X Air the whole channel count takes
// part, so an XR12 gives 12.
int MixerProfile::automixChannels() const { return isX32() ? 8 : channels; }

bool MixerProfile::hasAutomix(const Strip& strip) const
{
    return strip.is(Strip::Kind::ch) && strip.number() >= 1 && strip.number() <= automixChannels();
}

bool MixerProfile::hasInputDelay(const Strip& strip) const
{
    return isX32() && strip.is(Strip::Kind::ch);
}

namespace {

// A whole decimal number with an optional sign, nothing else.
std::optional<int64_t> parseInteger(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    if (i == text.size())
        return std::nullopt;
    // Digits are checked one by one because toLongLong alone would also accept surrounding spaces.
    // It still has to refuse numbers beyond 64 bits.
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return int64_t(value);
}

} // namespace

// Addresses without `/automix/` are not judged here and pass. The others must have exactly four
// parts, with a channel number within automixChannels(): `/ch/09/automix/weight` passes on an XR18
// and fails on an X32.
bool MixerProfile::supportsAutomixAddress(const QString& address) const
{
    if (!address.contains(QLatin1String("/automix/")))
        return true;
    const auto parts = QStringView(address).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 4 || parts[0] != QLatin1String("ch") || parts[2] != QLatin1String("automix"))
        return false;
    const auto n = parseInteger(parts[1]);
    return n && *n >= 1 && *n <= automixChannels();
}

int MixerProfile::sceneCount() const { return isX32() ? 100 : 64; }
