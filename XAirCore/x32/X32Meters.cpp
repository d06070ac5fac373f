/*
 * Turns raw console meter blobs into the decibel streams the application reads, and builds such
 * blobs from values. The converter picks a branch by stream name, checks length before reading and
 * scales linear values through the helpers for level and gain reduction. "/meters/2" produces no
 * output itself: its main levels and output reductions are stored and go out with the next
 * "/meters/0" and "/meters/1" messages, so those may carry slightly older values. The index
 * functions describe the resulting layouts and must change with them.
 */
#include "x32/X32Meters.h"

#include "osc/OSC.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace X32 {

QStringList meterStreams()
{
    return { QStringLiteral("/meters/0"), QStringLiteral("/meters/1"), QStringLiteral("/meters/2"),
             QStringLiteral("/meters/9"), QStringLiteral("/meters/15"), QStringLiteral("/meters/16") };
}

QString channelMeterStream()
{
    return QStringLiteral("/meters/6");
}

const QHash<QString, int>& meterCounts()
{
    // Each minimum covers the highest index convert reads: "/meters/2" is read up to v[48],
    // "/meters/1" up to v[95]. Lowering one would allow reads past the end.
    static const QHash<QString, int> table {
        { QStringLiteral("/meters/0"), 70 },  { QStringLiteral("/meters/1"), 96 },
        { QStringLiteral("/meters/2"), 49 },  { QStringLiteral("/meters/9"), 32 },
        { QStringLiteral("/meters/15"), 100 }, { QStringLiteral("/meters/6"), 4 },
        { QStringLiteral("/meters/16"), 48 },
    };
    return table;
}

namespace {
// n + offset, or none when it would not fit.
std::optional<int64_t> shifted(int64_t n, int64_t offset)
{
    // The offset is moved to the limit's side so that the test itself cannot overflow; adding
    // first would be undefined for signed values.
    if (offset >= 0 ? n > std::numeric_limits<int64_t>::max() - offset
                    : n < std::numeric_limits<int64_t>::min() - offset)
        return std::nullopt;
    return n + offset;
}
} // namespace

std::optional<int64_t> meterIndex(const Strip& strip)
{
    // Channels start at 0, aux inputs at 32, effect returns at 40, buses at 48 and matrices at 64.
    // The number must lie within its kind's range, since only overflow is checked: channel 33
    // would give 32, the first aux input.
    const int64_t n = strip.number();
    switch (strip.kind()) {
    case Strip::Kind::ch: return shifted(n, -1);
    case Strip::Kind::auxin: return shifted(n, 31);
    case Strip::Kind::fxrtn: return shifted(n, 39);
    case Strip::Kind::bus: return shifted(n, 47);
    case Strip::Kind::mtx: return shifted(n, 63);
    case Strip::Kind::lr: return 70;
    case Strip::Kind::mono: return 72;
    default: return std::nullopt;
    }
}

std::optional<int64_t> dynIndex(const Strip& strip, bool gate)
{
    // Channel 5 has its gate at 4 and its dynamics at 36. Outputs follow from 64 and have no gate,
    // hence none for them.
    const int64_t n = strip.number();
    if (strip.is(Strip::Kind::ch))
        return gate ? shifted(n, -1) : shifted(n, 31);
    if (gate)
        return std::nullopt;
    switch (strip.kind()) {
    case Strip::Kind::bus: return shifted(n, 63);
    case Strip::Kind::mtx: return shifted(n, 79);
    case Strip::Kind::lr: return 86;
    case Strip::Kind::mono: return 87;
    default: return std::nullopt;
    }
}

float db(float x)
{
    // Written as a negation so that a NaN, which fails each comparison, is caught too. A level of
    // 1 gives 0 dB and 0.5 about -6.
    if (!(x > 0.0f) || !std::isfinite(x))
        return -128.0f;
    const float y = std::min(20.0f * std::log10(x), 24.0f);
    return y < -128.0f ? -128.0f : y;
}

float grDB(float x)
{
    // Must precede the zero test, so that negative infinity gives 0 and not -60.
    if (!std::isfinite(x) || !(x < 1.0f))
        return 0.0f;
    if (x <= 0.0f)
        return -60.0f;
    return std::max(20.0f * std::log10(x), -60.0f);
}

float lin(float dB)
{
    if (std::isnan(dB) || dB <= -127.0f)
        return 0.0f;
    return std::pow(10.0f, dB / 20.0f);
}

std::vector<float> fxMeters(const std::vector<float>& raw)
{
    // Filling first leaves positions 2 to 11 of each slot at -128. Slot index 2 reads raw 8 to 11
    // and writes 28, 29, 40 and 41; a short input leaves the remaining slots silent.
    std::vector<float> out(size_t(8 * fxMeterStride), -128.0f);
    for (size_t g = 0; g < 8; ++g) {
        if (raw.size() <= 4 * g + 3)
            break;
        float* slot = out.data() + fxMeterStride * g;
        slot[0] = db(raw[4 * g]);
        slot[1] = db(raw[4 * g + 1]);
        slot[12] = db(raw[4 * g + 2]);
        slot[13] = db(raw[4 * g + 3]);
    }
    return out;
}

} // namespace X32

namespace {

float dbOf(float x)
{
    return X32::db(x);
}

constexpr float kSixDB = 6.0206f; // 20·log10(2): one automix step of 1/256 is a 256th of this

} // namespace

std::optional<std::vector<float>> X32Meters::floats(const QByteArray& data)
{
    if (data.size() < 4)
        return std::nullopt;
    // Held in 64 bits so that 4 + 4 * n cannot wrap, and checked before the reserve so that a
    // false count cannot request a huge buffer.
    const uint64_t n = qFromLittleEndian<uint32_t>(data.constData());
    if (uint64_t(data.size()) < 4 + 4 * n)
        return std::nullopt;
    std::vector<float> out;
    out.reserve(size_t(n));
    const char* p = data.constData() + 4;
    for (uint64_t i = 0; i < n; ++i, p += 4) {
        const uint32_t bits = qFromLittleEndian<uint32_t>(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        out.push_back(f);
    }
    return out;
}

QByteArray X32Meters::blob(const std::vector<float>& values)
{
    // A count that does not fit the 32-bit field cannot be written truthfully.
    if (values.size() > std::numeric_limits<uint32_t>::max() / 4 - 1)
        return {};
    QByteArray out(qsizetype(4 + 4 * values.size()), Qt::Uninitialized);
    char* p = out.data();
    qToLittleEndian<uint32_t>(uint32_t(values.size()), p);
    p += 4;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian<uint32_t>(bits, p);
        p += 4;
    }
    return out;
}

QByteArray X32Meters::rtaBlob(const std::vector<float>& levelsDB)
{
    const size_t n = levelsDB.size();
    if (n > size_t(std::numeric_limits<uint32_t>::max()) / 2)
        return {};
    // Rounds up to whole words: 5 levels need 3 words, 16 bytes with the count.
    const size_t words = (n + 1) / 2;
    QByteArray out(qsizetype(4 + 4 * words), '\0');
    char* p = out.data();
    qToLittleEndian<uint32_t>(uint32_t(words), p);
    p += 4;
    for (float v : levelsDB) {
        // For example -6.5 dB becomes -1664. Limits are tested before the cast, as converting an
        // out-of-range value is undefined; NaN becomes the maximum.
        const double scaled = std::round(double(v) * 256.0);
        int16_t q;
        if (std::isnan(scaled) || scaled >= 32767.0)
            q = 32767;
        else if (scaled < -32768.0)
            q = -32768;
        else
            q = int16_t(scaled);
        qToLittleEndian<int16_t>(q, p);
        p += 2;
    }
    return out; // an odd count leaves the two zero bytes of the last word
}

std::vector<X32Meters::Stream> X32Meters::convert(const QString& stream, const QByteArray& data)
{
    const int expected = X32::meterCounts().value(stream, 1);

    if (stream == u"/meters/16") {
        // 196 bytes are the count and 48 words. The eight 16-bit gains read below fill the last 16
        // of them, from byte 180.
        if (data.size() < 196 || qFromLittleEndian<uint32_t>(data.constData()) != 48)
            return {};
        std::vector<float> gains;
        gains.reserve(8);
        for (int i = 0; i < 8; ++i) {
            // A raw -256 gives -6.02 dB; positive gains are cut to 0.
            const int16_t raw = qFromLittleEndian<int16_t>(data.constData() + 180 + 2 * i);
            float g = float(raw) * kSixDB * (1.0f / 256.0f);
            g = std::min(g, 0.0f);
            if (g <= -128.0f)
                g = -128.0f;
            gains.push_back(g);
        }
        return { { QStringLiteral("/meters/7"), std::move(gains) } };
    }

    if (stream == u"/meters/15") {
        auto levels = OSC::meterDB(data);
        if (!levels || levels->size() < size_t(expected))
            return {};
        levels->resize(size_t(expected));
        return { { QStringLiteral("/meters/4"), std::move(*levels) } };
    }

    const auto values = floats(data);
    if (!values || values->size() < size_t(expected))
        return {};
    const std::vector<float>& v = *values;

    if (stream == u"/meters/0") {
        std::vector<float> out;
        out.reserve(X32::meterCount);
        for (int i = 0; i < 70; ++i)
            out.push_back(dbOf(v[size_t(i)]));
        // Appends the three stored main levels at positions 70 to 72, where meterIndex expects
        // them.
        out.insert(out.end(), main.begin(), main.end());
        return { { QStringLiteral("/meters/1"), std::move(out) } };
    }
    if (stream == u"/meters/1") {
        // The first 32 values are skipped; v[32] to v[63] are gates, v[64] to v[95] dynamics.
        for (size_t i = 0; i < chDyn.size(); ++i)
            chDyn[i] = X32::grDB(v[32 + i]);
        std::vector<float> out(chDyn.begin(), chDyn.end());
        out.insert(out.end(), outDyn.begin(), outDyn.end());
        return { { QStringLiteral("/meters/6"), std::move(out) } };
    }
    if (stream == u"/meters/2") {
        // Updates state and then returns an empty list, so an empty result does not by itself mean
        // a bad message.
        main = { dbOf(v[22]), dbOf(v[23]), dbOf(v[24]) };
        for (size_t i = 0; i < outDyn.size(); ++i)
            outDyn[i] = X32::grDB(v[25 + i]);
        return {};
    }
    if (stream == u"/meters/9")
        return { { QStringLiteral("/meters/3"), X32::fxMeters(v) } };
    if (stream == u"/meters/6") {
        const float pre = dbOf(v[0]);
        const float post = dbOf(v[3]);
        return { { QStringLiteral("/meters/0"),
                   { pre, pre, X32::grDB(v[1]), X32::grDB(v[2]), post, post, pre, pre } } };
    }
    return {};
}
