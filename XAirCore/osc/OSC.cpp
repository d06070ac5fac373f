#include "osc/OSC.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace OSC {

std::optional<float> Arg::asFloat() const
{
    switch (v_.index()) {
    case 1:
        return float(std::get<1>(v_));
    case 2: {
        const float x = std::get<2>(v_);
        if (std::isfinite(x) && std::fabs(x) < 1'000'000.0f)
            return x;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<int64_t> Arg::asInt() const
{
    switch (v_.index()) {
    case 1:
        return int64_t(std::get<1>(v_));
    case 2: {
        const double x = std::get<2>(v_);
        if (std::isfinite(x) && std::fabs(x) < 1'000'000'000.0)
            return int64_t(std::round(x));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> Arg::asString() const
{
    if (v_.index() == 0)
        return std::get<0>(v_);
    return std::nullopt;
}

bool operator==(const Arg& a, const Arg& b)
{
    if (a.v_.index() != b.v_.index())
        return false;
    switch (a.v_.index()) {
    case 0: {
        const QString& x = std::get<0>(a.v_);
        const QString& y = std::get<0>(b.v_);
        if (x == y)
            return true;
        // Canonically equivalent texts (composed vs decomposed) are equal.
        return x.normalized(QString::NormalizationForm_D) == y.normalized(QString::NormalizationForm_D);
    }
    case 1:
        return std::get<1>(a.v_) == std::get<1>(b.v_);
    case 2:
        return std::get<2>(a.v_) == std::get<2>(b.v_);
    default:
        return std::get<3>(a.v_) == std::get<3>(b.v_);
    }
}

namespace {

inline void padTo4(QByteArray& out, qsizetype start, bool atLeastOne)
{
    qsizetype len = out.size() - start;
    qsizetype pad = (4 - (len % 4)) % 4;
    if (atLeastOne && pad == 0)
        pad = 4;
    out.append(pad, '\0');
}

inline void appendBE32(QByteArray& out, uint32_t v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// Smallest multiple of 4 greater than k.
inline qsizetype nextBoundary(qsizetype k) { return (k / 4 + 1) * 4; }

inline uint32_t readBE32(const char* p)
{
    return qFromBigEndian<uint32_t>(p);
}

} // namespace

void encodeInto(QByteArray& out, const QString& address, const Args& args)
{
    const qsizetype start = out.size();
    out.append(address.toUtf8());
    padTo4(out, start, true);

    const qsizetype tagStart = out.size();
    out.append(',');
    for (const Arg& a : args) {
        static constexpr char tags[] = { 's', 'i', 'f', 'b' };
        out.append(tags[int(a.type())]);
    }
    padTo4(out, tagStart, true);

    for (const Arg& a : args) {
        switch (a.type()) {
        case Arg::Type::s: {
            const qsizetype s0 = out.size();
            out.append(a.text().toUtf8());
            padTo4(out, s0, true);
            break;
        }
        case Arg::Type::i:
            appendBE32(out, uint32_t(a.intValue()));
            break;
        case Arg::Type::f: {
            uint32_t bits;
            const float x = a.floatValue();
            std::memcpy(&bits, &x, 4);
            appendBE32(out, bits);
            break;
        }
        case Arg::Type::b: {
            const QByteArray& blob = a.blob();
            appendBE32(out, uint32_t(blob.size()));
            const qsizetype b0 = out.size();
            out.append(blob);
            padTo4(out, b0, false);
            break;
        }
        }
    }
}

QByteArray encode(const QString& address, const Args& args)
{
    QByteArray out;
    qsizetype estimate = address.size() + 8 + qsizetype(args.size()) + 4;
    for (const Arg& a : args)
        estimate += a.isString() ? a.text().size() * 3 + 4 : a.isBlob() ? a.blob().size() + 8 : 4;
    out.reserve(estimate);
    encodeInto(out, address, args);
    return out;
}

std::optional<Message> decode(const QByteArray& datagram)
{
    return decode(datagram.constData(), datagram.size());
}

std::optional<Message> decode(const char* data, qsizetype n)
{
    if (n <= 0 || data == nullptr)
        return std::nullopt;
    const char* nul = static_cast<const char*>(std::memchr(data, 0, size_t(n)));
    if (!nul)
        return std::nullopt;
    const qsizetype addrLen = nul - data;
    if (addrLen == 0 || data[0] != '/')
        return std::nullopt;

    Message msg;
    msg.address = QString::fromUtf8(data, addrLen);

    qsizetype p = nextBoundary(addrLen);
    if (p >= n)
        return msg;
    const char* tagNul = static_cast<const char*>(std::memchr(data + p, 0, size_t(n - p)));
    if (!tagNul)
        return msg;
    const char* tags = data + p;
    const qsizetype tagLen = tagNul - tags;
    p = nextBoundary(tagNul - data);
    if (tagLen == 0 || tags[0] != ',' || tagLen == 1)
        return msg;

    msg.args.reserve(size_t(tagLen - 1));
    for (qsizetype t = 1; t < tagLen; ++t) {
        switch (tags[t]) {
        case 's': {
            if (p >= n)
                return std::nullopt;
            const char* end = static_cast<const char*>(std::memchr(data + p, 0, size_t(n - p)));
            if (!end)
                return std::nullopt;
            msg.args.push_back(Arg::s(QString::fromUtf8(data + p, end - (data + p))));
            p = nextBoundary(end - data);
            break;
        }
        case 'i':
        case 'f': {
            if (p + 4 > n)
                return std::nullopt;
            const uint32_t v = readBE32(data + p);
            if (tags[t] == 'i') {
                msg.args.push_back(Arg::i(int32_t(v)));
            } else {
                float x;
                std::memcpy(&x, &v, 4);
                msg.args.push_back(Arg::f(x));
            }
            p += 4;
            break;
        }
        case 'b': {
            if (p + 4 > n)
                return std::nullopt;
            const uint64_t len = readBE32(data + p);
            p += 4;
            if (len > uint64_t(n - p))
                return std::nullopt;
            msg.args.push_back(Arg::b(QByteArray(data + p, qsizetype(len))));
            p += qsizetype(len);
            if (p % 4)
                p = nextBoundary(p);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return msg;
}

QByteArray meterBlob(const std::vector<float>& levels)
{
    QByteArray out(qsizetype(4 + 2 * levels.size()), Qt::Uninitialized);
    char* p = out.data();
    qToLittleEndian(uint32_t(levels.size()), p);
    p += 4;
    for (float v : levels) {
        int16_t q;
        if (std::isnan(v)) {
            q = 32767;
        } else {
            const double scaled = std::round(double(v) * 256.0);
            q = scaled >= 32767.0 ? int16_t(32767) : scaled <= -32768.0 ? int16_t(-32768) : int16_t(scaled);
        }
        qToLittleEndian(q, p);
        p += 2;
    }
    return out;
}

std::optional<std::vector<float>> meterDB(const QByteArray& blob)
{
    return meterDB(blob.constData(), blob.size());
}

std::optional<std::vector<float>> meterDB(const char* data, qsizetype L)
{
    if (L < 4 || (L % 2) != 0 || data == nullptr)
        return std::nullopt;
    const uint64_t k = uint64_t(L - 4) / 2;
    const uint64_t c = qFromLittleEndian<uint32_t>(data);
    if (!(c == k || 2 * c == k || 2 * c == k + 1))
        return std::nullopt;
    std::vector<float> out;
    out.reserve(size_t(k));
    const char* p = data + 4;
    for (uint64_t j = 0; j < k; ++j, p += 2)
        out.push_back(float(qFromLittleEndian<int16_t>(p)) / 256.0f);
    return out;
}

} // namespace OSC
