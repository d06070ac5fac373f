#include "osc/OSC.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

// Smallest multiple of 4 greater than k.
inline qsizetype nextBoundary(qsizetype k) { return (k / 4 + 1) * 4; }

inline uint32_t readBE32(const char* p)
{
    return qFromBigEndian<uint32_t>(p);
}

// Whether the bytes from `from` up to `to` lie inside the datagram and are
// all NUL: the padding of a text, a tag string or a blob.
inline bool paddedTo(const char* data, qsizetype n, qsizetype from, qsizetype to)
{
    if (to > n)
        return false;
    for (qsizetype k = from; k < to; ++k)
        if (data[k] != 0)
            return false;
    return true;
}

// The length of the well-formed UTF-8 sequence at p (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0 when the byte at p starts none.
qsizetype wellFormedAt(const uint8_t* p, qsizetype left)
{
    const uint8_t b = p[0];
    if (b < 0x80)
        return 1;
    qsizetype need;
    uint8_t lo = 0x80;
    uint8_t hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 3;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 4;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (left < need || p[1] < lo || p[1] > hi)
        return 0;
    for (qsizetype k = 2; k < need; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    return need;
}

// UTF-8 bytes as text, each run of ill-formed bytes replaced by a single
// U+FFFD: a damaged name shows one mark where it broke, not one per byte.
QString utf8Text(const char* p, qsizetype len)
{
    QString text = QString::fromUtf8(p, len);
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    QByteArray clean;
    clean.reserve(len);
    bool broken = false;
    for (qsizetype k = 0; k < len;) {
        const qsizetype n = wellFormedAt(u + k, len - k);
        if (n == 0) {
            if (!broken)
                clean.append("\xEF\xBF\xBD");
            broken = true;
            ++k;
            continue;
        }
        clean.append(p + k, n);
        broken = false;
        k += n;
    }
    return QString::fromUtf8(clean);
}

// The texts of recently decoded datagrams, one table per thread. A console
// sends the same few hundred addresses and names over and over, so most
// texts are found here and handed out as shared copies (QString is
// implicitly shared) instead of being allocated and converted again. A slot
// holds the last text whose bytes hashed to it; a different text replaces it.
class TextCache {
public:
    QString text(const char* p, qsizetype len)
    {
        if (len > kLongest)
            return utf8Text(p, len);
        Slot& s = slots_[index(p, len)];
        if (s.len == len && std::memcmp(s.bytes, p, size_t(len)) == 0)
            return s.text;
        s.text = utf8Text(p, len);
        std::memcpy(s.bytes, p, size_t(len));
        s.len = int16_t(len);
        return s.text;
    }

private:
    static constexpr qsizetype kLongest = 46;
    static constexpr int kBits = 8;
    struct Slot {
        QString text;
        int16_t len = -1; // never matches: the slot is empty
        char bytes[kLongest];
    };

    // Mixes the length with the first and the last eight bytes, where
    // console addresses differ (strip and send numbers, leaf names).
    static size_t index(const char* p, qsizetype len)
    {
        uint64_t head = 0;
        uint64_t tail = 0;
        if (len >= 8) {
            std::memcpy(&head, p, 8);
            std::memcpy(&tail, p + len - 8, 8);
        } else {
            for (qsizetype k = 0; k < len; ++k)
                head = head << 8 | uint8_t(p[k]);
        }
        const uint64_t h = head * 0x9E3779B97F4A7C15ull ^ (tail + uint64_t(len)) * 0xC2B2AE3D27D4EB4Full;
        return size_t(h >> (64 - kBits));
    }

    std::array<Slot, size_t(1) << kBits> slots_;
};

QString decodedText(const char* p, qsizetype len)
{
    static thread_local TextCache cache;
    return cache.text(p, len);
}

} // namespace

namespace {

// Latin-1-free fast path: most addresses and names are plain ASCII, which is
// its own UTF-8, so they are written without an intermediate byte array.
inline bool isAscii(const QString& s)
{
    const auto* p = s.utf16();
    for (qsizetype k = 0, n = s.size(); k < n; ++k)
        if (p[k] >= 0x80)
            return false;
    return true;
}

inline qsizetype padded(qsizetype len) { return (len / 4 + 1) * 4; } // 1..4 NULs

// A text argument ends at its first NUL on the wire, so a U+0000 inside it
// would cut the text short and shift every later argument. Plain texts (ASCII
// without U+0000) are copied as they are; others go through UTF-8 with their
// U+0000 characters left out.
inline bool isPlainText(const QString& s)
{
    const auto* p = s.utf16();
    for (qsizetype k = 0, n = s.size(); k < n; ++k)
        if (p[k] >= 0x80 || p[k] == 0)
            return false;
    return true;
}

QByteArray wireText(const QString& s)
{
    QByteArray utf8 = s.toUtf8();
    utf8.removeIf([](char c) { return c == '\0'; });
    return utf8;
}

struct TextBytes {
    bool ascii;
    QByteArray utf8; // only when not ASCII
    qsizetype size;
    explicit TextBytes(const QString& s) : ascii(isAscii(s))
    {
        if (!ascii)
            utf8 = s.toUtf8();
        size = ascii ? s.size() : utf8.size();
    }
    char* write(char* p, const QString& s) const
    {
        if (ascii) {
            const auto* src = s.utf16();
            for (qsizetype k = 0; k < size; ++k)
                p[k] = char(src[k]);
        } else {
            std::memcpy(p, utf8.constData(), size_t(size));
        }
        return p + size;
    }
};

inline char* putBE32(char* p, uint32_t v)
{
    qToBigEndian(v, p);
    return p + 4;
}

} // namespace

void encodeInto(QByteArray& out, const QString& address, const Args& args)
{
    const TextBytes addr(address);
    const qsizetype nargs = qsizetype(args.size());
    qsizetype total = padded(addr.size) + padded(1 + nargs);
    // Other texts need their wire form twice (size, then bytes).
    std::vector<QByteArray> wide;
    for (const Arg& a : args) {
        switch (a.type()) {
        case Arg::Type::s:
            if (isPlainText(a.text())) {
                total += padded(a.text().size());
            } else {
                wide.push_back(wireText(a.text()));
                total += padded(wide.back().size());
            }
            break;
        case Arg::Type::b:
            total += 4 + (a.blob().size() + 3) / 4 * 4;
            break;
        default:
            total += 4;
        }
    }

    const qsizetype start = out.size();
    out.resize(start + total);
    char* const base = out.data() + start;
    std::memset(base, 0, size_t(total));
    char* p = base;

    addr.write(p, address);
    p += padded(addr.size);

    char* tags = p;
    *tags++ = ',';
    for (const Arg& a : args) {
        static constexpr char kTags[] = { 's', 'i', 'f', 'b' };
        *tags++ = kTags[int(a.type())];
    }
    p += padded(1 + nargs);

    size_t w = 0;
    for (const Arg& a : args) {
        switch (a.type()) {
        case Arg::Type::s:
            if (isPlainText(a.text())) {
                const qsizetype n = a.text().size();
                const auto* src = a.text().utf16();
                for (qsizetype k = 0; k < n; ++k)
                    p[k] = char(src[k]);
                p += padded(n);
            } else {
                const QByteArray& u = wide[w++];
                std::memcpy(p, u.constData(), size_t(u.size()));
                p += padded(u.size());
            }
            break;
        case Arg::Type::i:
            p = putBE32(p, uint32_t(a.intValue()));
            break;
        case Arg::Type::f: {
            uint32_t bits;
            const float x = a.floatValue();
            std::memcpy(&bits, &x, 4);
            p = putBE32(p, bits);
            break;
        }
        case Arg::Type::b: {
            const QByteArray& blob = a.blob();
            p = putBE32(p, uint32_t(blob.size()));
            std::memcpy(p, blob.constData(), size_t(blob.size()));
            p += (blob.size() + 3) / 4 * 4;
            break;
        }
        }
    }
}

QByteArray encode(const QString& address, const Args& args)
{
    QByteArray out;
    encodeInto(out, address, args);
    return out;
}

std::optional<Message> decode(const QByteArray& datagram)
{
    return decode(datagram.constData(), datagram.size());
}

std::optional<Message> decode(const char* data, qsizetype n)
{
    // Every byte must be accounted for, as the reference OSC library reads a
    // message: the address and the tag string end in 1 to 4 NULs up to a
    // multiple of 4, each argument takes exactly its size and its NUL
    // padding, and nothing follows the last argument. A message whose bytes
    // do not add up was damaged or forged on the way and is dropped whole.
    if (n <= 0 || data == nullptr)
        return std::nullopt;
    const char* nul = static_cast<const char*>(std::memchr(data, 0, size_t(n)));
    if (!nul)
        return std::nullopt;
    const qsizetype addrLen = nul - data;
    if (addrLen == 0 || data[0] != '/')
        return std::nullopt;
    qsizetype p = nextBoundary(addrLen);
    if (!paddedTo(data, n, addrLen, p))
        return std::nullopt;

    Message msg;
    msg.address = decodedText(data, addrLen);
    // A message of only an address: the older form without a tag string.
    if (p == n)
        return msg;
    if (data[p] != ',')
        return std::nullopt;
    const char* tagNul = static_cast<const char*>(std::memchr(data + p, 0, size_t(n - p)));
    if (!tagNul)
        return std::nullopt;
    const char* tags = data + p + 1;
    const qsizetype tagCount = tagNul - tags;
    p = nextBoundary(tagNul - data);
    if (!paddedTo(data, n, tagNul - data, p))
        return std::nullopt;

    msg.args.reserve(size_t(tagCount));
    for (qsizetype t = 0; t < tagCount; ++t) {
        switch (tags[t]) {
        case 's': {
            if (p >= n)
                return std::nullopt;
            const char* end = static_cast<const char*>(std::memchr(data + p, 0, size_t(n - p)));
            if (!end)
                return std::nullopt;
            const qsizetype next = nextBoundary(end - data);
            if (!paddedTo(data, n, end - data, next))
                return std::nullopt;
            msg.args.push_back(Arg::s(decodedText(data + p, end - (data + p))));
            p = next;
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
            const qsizetype end = p + qsizetype(len);
            const qsizetype next = (end + 3) / 4 * 4;
            if (!paddedTo(data, n, end, next))
                return std::nullopt;
            msg.args.push_back(Arg::b(QByteArray(data + p, qsizetype(len))));
            p = next;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    if (p != n)
        return std::nullopt;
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
