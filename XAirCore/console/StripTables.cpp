// The per-model strip tables of MixerProfile: meter, dynamics-meter, solo and
// RTA indices, the RTA bin law, insert, input-source and key-source lists,
// headamps, output EQ and feedback targets, and FX type lists.
#include "console/MixerProfile.h"

#include "fx/FXTable.h"
#include "x32/X32Meters.h"
#include "x32/X32Sources.h"
#include "xair/XR18Choices.h"

#include <cmath>
#include <limits>

namespace {

QString two(int64_t n)
{
    // Numbers from 10 up and negative ones go unpadded to the return below, so 7 becomes "07" and
    // 51 stays "51".
    if (n >= 0 && n < 10)
        return QLatin1Char('0') + QString::number(n);
    return QString::number(n);
}

} // namespace

// ---- meters -----------------------------------------------------------------

QStringList MixerProfile::meterStreams() const
{
    if (isX32())
        return {QStringLiteral("/meters/0"), QStringLiteral("/meters/1"), QStringLiteral("/meters/2"),
                QStringLiteral("/meters/9"), QStringLiteral("/meters/15"), QStringLiteral("/meters/16")};
    return {QStringLiteral("/meters/1"), QStringLiteral("/meters/4"), QStringLiteral("/meters/6"),
            QStringLiteral("/meters/2"), QStringLiteral("/meters/5"), QStringLiteral("/meters/3"),
            QStringLiteral("/meters/7")};
}

// The returned stream is not among those meterStreams() lists for the same family, so a caller
// that wants both has to ask for both.
QString MixerProfile::channelMeterStream() const
{
    return isX32() ? QStringLiteral("/meters/6") : QStringLiteral("/meters/0");
}

QHash<QString, int> MixerProfile::meterCounts() const
{
    // Built once, on first use. It holds a count for each X Air stream named by meterStreams() and
    // for the one from channelMeterStream(); a stream added there needs an entry here too.
    static const QHash<QString, int> xair{
        {QStringLiteral("/meters/1"), 40}, {QStringLiteral("/meters/4"), 100},
        {QStringLiteral("/meters/6"), 39}, {QStringLiteral("/meters/2"), 36},
        {QStringLiteral("/meters/5"), 44}, {QStringLiteral("/meters/3"), 56},
        {QStringLiteral("/meters/7"), 16}, {QStringLiteral("/meters/0"), 8},
    };
    return isX32() ? X32::meterCounts() : xair;
}

// One more than the highest X32 index meter() gives, 72 for mono. The X Air value equals the
// "/meters/1" entry in meterCounts(). Both must stay above the indices meter() returns.
int MixerProfile::meterCount() const { return isX32() ? 73 : 40; }

std::optional<int> MixerProfile::meter(const Strip& strip) const
{
    if (!has(strip))
        return std::nullopt;
    // has() bounds every number by a model count, so the sums below are small.
    const int n = int(strip.number());
    // The X32 blocks start at 0 for channels, 32 for aux inputs, 40 for FX returns, 48 for buses
    // and 64 for matrices, so bus 3 is at 50.
    if (isX32()) {
        switch (strip.kind()) {
        case Strip::Kind::ch: return n - 1;
        case Strip::Kind::auxin: return n + 31;
        case Strip::Kind::fxrtn: return n + 39;
        case Strip::Kind::bus: return n + 47;
        case Strip::Kind::mtx: return n + 63;
        case Strip::Kind::lr: return 70;
        case Strip::Kind::mono: return 72;
        default: return std::nullopt;
        }
    }
    // These are the same positions as in Strip::meter(), except that a strip the model lacks has
    // already been turned away. A change to one belongs in the other.
    switch (strip.kind()) {
    case Strip::Kind::ch: return n - 1;
    case Strip::Kind::aux: return 16;
    case Strip::Kind::fxrtn: return 2 * (n - 1) + 18;
    case Strip::Kind::bus: return n + 25;
    case Strip::Kind::fxsend: return n + 31;
    case Strip::Kind::lr: return 36;
    default: return std::nullopt;
    }
}

// Gate and dynamics values share one index space, with the channel gates first. Channel 1 has its
// gate at 0 and its dynamics at 32 on the X32 or 16 on the X Air. Kinds without a position give no
// index.
std::optional<int> MixerProfile::dynMeter(const Strip& strip, bool gate) const
{
    if (!has(strip))
        return std::nullopt;
    const int n = int(strip.number());
    // Gate positions are the same in both families, so this is settled before the family matters.
    if (gate) {
        if (strip.is(Strip::Kind::ch))
            return n - 1;
        return std::nullopt;
    }
    if (isX32()) {
        switch (strip.kind()) {
        case Strip::Kind::ch: return n + 31;
        case Strip::Kind::bus: return n + 63;
        case Strip::Kind::mtx: return n + 79;
        case Strip::Kind::lr: return 86;
        case Strip::Kind::mono: return 87;
        default: return std::nullopt;
        }
    }
    switch (strip.kind()) {
    case Strip::Kind::ch: return n + 15;
    case Strip::Kind::bus: return n + 31;
    case Strip::Kind::lr: return 38;
    default: return std::nullopt;
    }
}

// ---- solo -------------------------------------------------------------------

std::optional<QString> MixerProfile::solo(const Strip& strip) const
{
    if (!has(strip))
        return std::nullopt;
    // The two families number their solo switches differently, so Strip::soloIndex() applies to
    // the X Air branch alone.
    const auto index = isX32() ? X32::soloNumber(strip) : strip.soloIndex();
    if (!index)
        return std::nullopt;
    return QStringLiteral("/-stat/solosw/") + two(*index);
}

// ---- RTA --------------------------------------------------------------------

QString MixerProfile::rtaSourceAddress() const
{
    return isX32() ? X32::rtaSourceAddress() : XR18::rtaSourceAddress();
}

QString MixerProfile::rtaPosAddress() const
{
    return isX32() ? X32::rtaPosAddress() : XR18::rtaPosAddress();
}

QStringList MixerProfile::rtaSources() const
{
    return isX32() ? X32::rtaSources() : XR18::rtaSources();
}

std::optional<int> MixerProfile::rtaSource(const Strip& strip) const
{
    if (!has(strip))
        return std::nullopt;
    if (isX32()) {
        const auto index = X32::rtaSource(strip);
        if (!index)
            return std::nullopt;
        return int(*index);
    }
    // Channels keep their own number here, unlike the zero-based meter positions. Aux follows at
    // 17, FX returns from 18, buses from 22, FX sends from 28 and LR at 32, so bus 2 is source 23.
    const int n = int(strip.number());
    switch (strip.kind()) {
    case Strip::Kind::ch: return n;
    case Strip::Kind::aux: return 17;
    case Strip::Kind::fxrtn: return n + 17;
    case Strip::Kind::bus: return n + 21;
    case Strip::Kind::fxsend: return n + 27;
    case Strip::Kind::lr: return 32;
    default: return std::nullopt;
    }
}

std::optional<int> MixerProfile::rtaSource(const Strip& strip, bool post) const
{
    const auto index = rtaSource(strip);
    // The post offset is applied for X32 alone; on X Air the flag has no effect and the plain
    // index is returned.
    if (index && post && isX32())
        return *index + X32::rtaPostOffset;
    return index;
}

bool MixerProfile::rtaSourceUsable(int64_t index) const
{
    if (isX32())
        return X32::rtaSourceUsable(index);
    // The list of names does not shrink with the model. With 12 channels, indices 13 to 16 are
    // refused although the list contains them.
    if (index >= 1 && index <= 16)
        return index <= channels;
    return index >= 0 && index < XR18::rtaSources().size();
}

// On X32 a step of ten bins is one octave around 625 Hz at bin 50, so 1250 Hz is bin 60. On X Air
// 20 Hz is bin 0 and 20 kHz is bin 99. The frequency must be above zero for the logarithm, and the
// result is neither rounded nor limited to existing bins.
double MixerProfile::rtaBin(double hz) const
{
    if (isX32())
        return 10.0 * std::log2(hz / 625.0) + 50.0;
    return 99.0 * std::log(hz / 20.0) / std::log(1000.0);
}

// The exact inverse of rtaBin(); the constants of the two must change together. X32 bin 40 gives
// 312.5 Hz.
double MixerProfile::rtaHz(double bin) const
{
    if (isX32())
        return 625.0 * std::pow(2.0, (bin - 50.0) / 10.0);
    return 20.0 * std::pow(1000.0, bin / 99.0);
}

// Places a bin on a logarithmic axis where 20 Hz is 0 and 20 kHz is 1. On X Air this comes to bin
// / 99. X32 bin 0 is about 19.5 Hz and so lands slightly below 0, which a caller must allow for.
double MixerProfile::rtaPlotPosition(double bin) const
{
    return std::log(rtaHz(bin) / 20.0) / std::log(1000.0);
}

// ---- inserts, input sources, key sources ------------------------------------

QStringList MixerProfile::insertNames(const Strip& strip) const
{
    if (isX32())
        return X32::insertSel();
    // Any X Air strip other than a channel gets the bus list. The strip is not checked with has()
    // here.
    return strip.is(Strip::Kind::ch) ? XR18::insertChannel() : XR18::insertBus();
}

QStringList MixerProfile::insrcNames() const
{
    return isX32() ? X32::sourceNames() : XR18::insrcNames();
}

bool MixerProfile::insrcUsable(int64_t index) const
{
    if (isX32())
        return index >= 0 && index < X32::sourceNames().size();
    // These indices count from zero, hence "<" where rtaSourceUsable() has "<=": with 12 channels,
    // 11 is the last one accepted.
    if (index >= 0 && index <= 15)
        return index < channels;
    // This pair depends on the aux input and not on the channel count.
    if (index == 16 || index == 17)
        return auxIn;
    return index >= 0 && index < XR18::insrcNames().size();
}

QStringList MixerProfile::keySources() const
{
    return isX32() ? X32::keySources() : XR18::keySources();
}

bool MixerProfile::keySourceUsable(int64_t index) const
{
    if (isX32())
        return index >= 0 && index < X32::keySources().size();
    if (index < 0)
        return false;
    // Index 0 is valid on every X Air model, since it belongs to neither the channels nor the
    // buses tested below.
    if (index == 0)
        return true;
    if (index <= 16)
        return index <= channels;
    // Buses start at 17, so with 6 buses the last accepted index is 22. The list size is a second
    // limit.
    return index - 16 <= buses && index < XR18::keySources().size();
}

// ---- headamps ---------------------------------------------------------------

std::vector<int> MixerProfile::headamps() const
{
    std::vector<int> out;
    if (isX32()) {
        // 32 local, then 48 on AES50 A and 48 on AES50 B, whatever the local count.
        for (int h = 1; h <= 128; ++h)
            out.push_back(h);
        return out;
    }
    // X Air numbers can have a gap: preamps count from 1, but line inputs start at 17 however few
    // preamps there are. With 8 preamps and 8 line inputs the result is 1 to 8, then 17 to 24.
    for (int h = 1; h <= micPreamps; ++h)
        out.push_back(h);
    if (lineInputs >= 1) {
        for (int h = 17; h <= 16 + lineInputs; ++h)
            out.push_back(h);
    } else if (auxIn) {
        // The aux pair uses the same numbers 17 and 18 as the first two line inputs, so it is
        // added only when there are none.
        out.push_back(17);
        out.push_back(18);
    }
    return out;
}

std::optional<int> MixerProfile::headampForInsrc(std::optional<int64_t> insrc) const
{
    if (isX32() || !insrc || *insrc < 0 || *insrc > 15)
        return std::nullopt;
    const int index = int(*insrc);
    // Preamps and line inputs together are what a source index can reach; an index past them has
    // no headamp.
    if (index >= micPreamps + lineInputs)
        return std::nullopt;
    if (index < micPreamps)
        return index + 1;
    // With 8 preamps, source 7 gives headamp 8 and source 8 gives headamp 17, skipping the gap in
    // the numbering.
    return index - micPreamps + 17;
}

std::optional<int> MixerProfile::headampForHaIndex(std::optional<int64_t> haIndex) const
{
    // The X32 counterpart of headampForInsrc(): indices 0 to 127 become headamps 1 to 128, and an
    // X Air model gets no result.
    if (!isX32() || !haIndex || *haIndex < 0 || *haIndex > 127)
        return std::nullopt;
    return int(*haIndex) + 1;
}

int64_t MixerProfile::inputNumber(int64_t headamp) const
{
    if (isX32() || headamp <= micPreamps)
        return headamp;
    // Line inputs are headamps 17, 18 … and follow the preamps in the input numbering.
    int64_t out = 0;
    // With 8 preamps, headamp 17 becomes input 9. A sum too large for int64_t is held at the
    // largest value instead of wrapping round.
    if (__builtin_add_overflow(headamp, int64_t(micPreamps) - 16, &out))
        return std::numeric_limits<int64_t>::max();
    return out;
}

QString MixerProfile::headampLabel(int64_t headamp) const
{
    if (!isX32())
        return QStringLiteral("IN ") + QString::number(inputNumber(headamp));
    // Each block restarts its own count, so headamp 33 reads "AES50 A 1" and 81 reads "AES50 B 1".
    if (headamp >= 1 && headamp <= 32)
        return QStringLiteral("Local ") + QString::number(headamp);
    if (headamp >= 33 && headamp <= 80)
        return QStringLiteral("AES50 A ") + QString::number(headamp - 32);
    if (headamp >= 81 && headamp <= 128)
        return QStringLiteral("AES50 B ") + QString::number(headamp - 80);
    return QStringLiteral("HA ?");
}

bool MixerProfile::hasPhantom(int64_t headamp) const
{
    // X Air line inputs are numbered above the preamps and so fall outside this limit.
    return headamp >= 1 && headamp <= (isX32() ? 128 : micPreamps);
}

std::pair<double, double> MixerProfile::headampRange(int64_t headamp) const
{
    // Numbers above 16 are the line or aux inputs, which have a smaller upper limit than the
    // preamps. The number is not checked for existence.
    if (!isX32() && headamp > 16)
        return {-12.0, 20.0};
    return {-12.0, 60.0};
}

// ---- output EQ and feedback ---------------------------------------------------

bool MixerProfile::hasOutputGEQ(const Strip& strip) const
{
    if (isX32() || !has(strip))
        return false;
    return strip.is(Strip::Kind::bus) || strip.is(Strip::Kind::lr);
}

std::vector<Strip> MixerProfile::feedbackTargets() const
{
    // The order is mains, buses, matrices. A model with none of a kind skips that loop.
    std::vector<Strip> out = mainStrips();
    for (int n = 1; n <= buses; ++n)
        out.push_back(Strip::bus(n));
    for (int n = 1; n <= matrices; ++n)
        out.push_back(Strip::mtx(n));
    return out;
}

// ---- FX types -----------------------------------------------------------------

QStringList MixerProfile::fxTypeNames(int64_t slot) const
{
    // The slot matters on X32 only; X Air slots all share list A.
    return isX32() ? X32::fxTypes(slot) : X32::fxTypesA();
}

std::optional<int> MixerProfile::fxTableIndex(int64_t slot, int64_t value) const
{
    // The same value can mean different effects in the two lists, so the slot has to pick the list
    // before the value is checked against its size.
    const bool listB = isX32() && slot >= 5;
    const QStringList& list = listB ? X32::fxTypesB() : X32::fxTypesA();
    if (value < 0 || value >= list.size())
        return std::nullopt;
    if (!listB)
        return int(value);
    // The catalogue is indexed by list A positions for every slot.
    const qsizetype position = X32::fxTypesA().indexOf(list.at(value));
    if (position < 0)
        return std::nullopt;
    return int(position);
}

std::optional<FXType> MixerProfile::fxType(int64_t slot, int64_t value) const
{
    // Besides choosing the entry, this keeps a value outside the slot's list from reaching the
    // table.
    const auto index = fxTableIndex(slot, value);
    if (!index)
        return std::nullopt;
    return FXTable::type(*index);
}
