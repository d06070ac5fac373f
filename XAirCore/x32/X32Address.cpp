/*
 * Rewrites addresses between the application's form and the console's, wire in one direction and
 * app in the other. Each works in two stages: a prefix rule that may also renumber, then at most
 * one leaf rule applied to the result of the first. The built copy and the rewritten flag carry
 * that result across, and an address that matches no rule is returned as it came. The remaining
 * functions build addresses for matrix sends, headamp indexes and outputs from a strip or a
 * number; the matrix ones are in application form and need wire before they go out.
 */
#include "x32/X32Address.h"

#include <limits>

namespace X32 {

namespace {

// printf "%0<width>d": zero padding after the sign, the sign counts toward the width.
void appendPadded(QString& out, int64_t n, int width)
{
    // A 64-bit magnitude has at most 20 digits, so the buffer cannot overflow.
    char digits[24];
    int len = 0;
    // Negating as unsigned also works for the smallest int64_t, whose positive value does not fit
    // in the signed type.
    uint64_t mag = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    do {
        // Digits come out lowest first and are appended in reverse below.
        digits[len++] = char('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    if (n < 0) {
        out.append(QLatin1Char('-'));
        --width;
    }
    // For -1 at width 3 the sign takes one place, leaving "-01". A number longer than the width is
    // written in full.
    for (int i = len; i < width; ++i)
        out.append(QLatin1Char('0'));
    while (len > 0)
        out.append(QLatin1Char(digits[--len]));
}

QString joined(QStringView head, int64_t n, int width, QStringView rest)
{
    QString out;
    out.reserve(head.size() + 21 + rest.size());
    out.append(head);
    appendPadded(out, n, width);
    out.append(rest);
    return out;
}

QString concat(QStringView head, QStringView rest)
{
    QString out;
    out.reserve(head.size() + rest.size() + 8); // room for a leaf rewrite
    out.append(head);
    out.append(rest);
    return out;
}

// Replaces the last `drop` characters of the current form. When stage one has
// already built a copy, it is changed in place.
QString replaceTail(const QString& original, QString& built, bool rewritten, qsizetype drop, QStringView tail)
{
    // Callers may hold a view into built, which must not be read after this change.
    if (rewritten) {
        built.chop(drop);
        built.append(tail);
        return built;
    }
    return concat(QStringView(original).chopped(drop), tail);
}

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

} // namespace

QString padded(int64_t n, int width)
{
    QString out;
    appendPadded(out, n, width);
    return out;
}

// Only the length of the prefix is used here; its text is not compared.
std::optional<NumberAfterPrefix> number(QStringView address, QStringView prefix)
{
    const qsizetype start = prefix.size();
    if (address.size() < start)
        return std::nullopt;
    qsizetype end = start;
    uint64_t value = 0;
    bool overflow = false;
    while (end < address.size()) {
        const char16_t c = address[end].unicode();
        if (c < u'0' || c > u'9')
            break;
        const uint64_t d = uint64_t(c - u'0');
        // Tests before multiplying, so value never passes kMax. After an overflow the loop still
        // runs to the end of the digits, and the result is then none.
        if (!overflow && value > (uint64_t(kMax) - d) / 10)
            overflow = true;
        if (!overflow)
            value = value * 10 + d;
        ++end;
    }
    if (end == start || overflow)
        return std::nullopt;
    const QStringView rest = address.mid(end);
    // Rejects a number that runs into other text, such as "/bus/1x".
    if (!rest.isEmpty() && rest.front() != u'/')
        return std::nullopt;
    return NumberAfterPrefix { int64_t(value), rest };
}

QString wire(const QString& address)
{
    const QStringView v(address);
    QString built;
    bool rewritten = false;

    // Stage one: the strip, headamp and scene-name prefixes.
    if (v == u"/lr" || v.startsWith(u"/lr/")) {
        // Drops the three characters of "/lr", so "/lr/mix/fader" becomes "/main/st/mix/fader".
        built = concat(u"/main/st", v.mid(3));
        rewritten = true;
    } else if (v.startsWith(u"/rtn/")) {
        if (auto n = number(v, u"/rtn/")) {
            // The number is written with two digits: "/rtn/3/mix" becomes "/fxrtn/03/mix".
            built = joined(u"/fxrtn/", n->number, 2, n->rest);
            rewritten = true;
        }
    } else if (v.startsWith(u"/bus/")) {
        if (auto n = number(v, u"/bus/")) {
            built = joined(u"/bus/", n->number, 2, n->rest);
            rewritten = true;
        }
    } else if (v.startsWith(u"/headamp/")) {
        if (auto n = number(v, u"/headamp/")) {
            // The application counts headamps from 1 and the console from 0 with three digits, so
            // "/headamp/01/gain" becomes "/headamp/000/gain".
            built = joined(u"/headamp/", n->number - 1, 3, n->rest);
            rewritten = true;
        }
    } else if (v.startsWith(u"/-snap/") && v.endsWith(u"/name")) {
        // Only the name of a scene is translated, and the result is final because no leaf rule
        // fits it. "/-snap/01/name" becomes "/-show/showfile/scene/000/name".
        if (auto n = number(v, u"/-snap/"); n && n->rest == u"/name")
            return joined(u"/-show/showfile/scene/", n->number - 1, 3, u"/name");
    }

    // Stage two: the leaf fields.
    const QStringView cur = rewritten ? QStringView(built) : v;
    // The count is the length of the old ending without its slash: "lr" is 2, so "/ch/01/mix/lr"
    // becomes "/ch/01/mix/st".
    if (cur.endsWith(u"/mix/lr"))
        return replaceTail(address, built, rewritten, 2, u"st");
    if (cur.endsWith(u"/config/insrc"))
        return replaceTail(address, built, rewritten, 5, u"source");
    // The "/mix/" test leaves a "/tap" elsewhere in the address tree unchanged.
    if (cur.endsWith(u"/tap") && cur.contains(u"/mix/"))
        return replaceTail(address, built, rewritten, 3, u"type");
    return rewritten ? built : address;
}

QString app(const QString& address)
{
    const QStringView v(address);
    QString built;
    bool rewritten = false;

    if (v == u"/main/st" || v.startsWith(u"/main/st/")) {
        // "/main/st" is eight characters long; what follows is kept.
        built = concat(u"/lr", v.mid(8));
        rewritten = true;
    } else if (v.startsWith(u"/fxrtn/")) {
        if (auto n = number(v, u"/fxrtn/")) {
            // Width 1 removes the zero padding, so "/fxrtn/03" becomes "/rtn/3".
            built = joined(u"/rtn/", n->number, 1, n->rest);
            rewritten = true;
        }
    } else if (v.startsWith(u"/bus/")) {
        if (auto n = number(v, u"/bus/")) {
            built = joined(u"/bus/", n->number, 1, n->rest);
            rewritten = true;
        }
    } else if (v.startsWith(u"/headamp/")) {
        // The largest representable index has no successor: leave it alone.
        if (auto n = number(v, u"/headamp/"); n && n->number < kMax) {
            // Reverses the shift made in wire: console index 000 becomes 01.
            built = joined(u"/headamp/", n->number + 1, 2, n->rest);
            rewritten = true;
        }
    } else if (v.startsWith(u"/-show/showfile/scene/")) {
        if (auto n = number(v, u"/-show/showfile/scene/"); n && n->rest == u"/name" && n->number < kMax)
            return joined(u"/-snap/", n->number + 1, 2, u"/name");
    }

    // Looks at the result of the first stage, so one address can have both its prefix and its leaf
    // changed.
    const QStringView cur = rewritten ? QStringView(built) : v;
    if (cur.endsWith(u"/mix/st"))
        return replaceTail(address, built, rewritten, 2, u"lr");
    // Limited to channels and aux inputs; on other strips a "/config/source" leaf passes
    // unchanged.
    if (cur.endsWith(u"/config/source") && (cur.startsWith(u"/ch/") || cur.startsWith(u"/auxin/")))
        return replaceTail(address, built, rewritten, 6, u"insrc");
    if (cur.endsWith(u"/type") && cur.contains(u"/mix/"))
        return replaceTail(address, built, rewritten, 4, u"tap");
    return rewritten ? built : address;
}

namespace {
std::optional<QString> mtxAddress(const Strip& strip, int64_t matrix, QStringView leaf, bool firstOfPairOnly)
{
    switch (strip.kind()) {
    case Strip::Kind::bus:
    case Strip::Kind::lr:
    case Strip::Kind::mono:
        break;
    default:
        return std::nullopt;
    }
    // Pan and tap belong to a pair and sit on its odd matrix, so 3 is accepted and 4 gives none.
    // Level and on accept both.
    if (matrix < 1 || matrix > 6 || (firstOfPairOnly && matrix % 2 == 0))
        return std::nullopt;
    QString out = strip.base();
    out.append(u"/mix/");
    appendPadded(out, matrix, 2);
    out.append(leaf);
    return out;
}
} // namespace

std::optional<QString> mtxSend(const Strip& strip, int64_t matrix)
{
    return mtxAddress(strip, matrix, u"/level", false);
}

std::optional<QString> mtxSendOn(const Strip& strip, int64_t matrix)
{
    return mtxAddress(strip, matrix, u"/on", false);
}

std::optional<QString> mtxSendPan(const Strip& strip, int64_t matrix)
{
    return mtxAddress(strip, matrix, u"/pan", true);
}

std::optional<QString> mtxSendTap(const Strip& strip, int64_t matrix)
{
    return mtxAddress(strip, matrix, u"/tap", true);
}

std::optional<QString> haIndex(const Strip& strip)
{
    const int64_t n = strip.number();
    int64_t index = 0;
    if (strip.is(Strip::Kind::ch) && n >= 1 && n <= 32)
        index = n - 1;
    else if (strip.is(Strip::Kind::auxin) && n >= 1 && n <= 8)
        index = n + 31;
    else
        return std::nullopt;
    return joined(u"/-ha/", index, 2, u"/index");
}

QStringList pairs(int64_t count)
{
    QStringList out;
    // A count of 5 gives "1-2" and "3-4"; a count of 1 or less gives an empty list.
    for (int64_t k = 1; k < count; k += 2)
        out.append(QString::number(k) + QLatin1Char('-') + QString::number(k + 1));
    return out;
}

namespace {
// The group is inserted as given and the index is padded to two digits without a range check, so
// the caller must pass valid ones.
QString outputAddress(const QString& group, int64_t index, QStringView leaf)
{
    QString out;
    out.reserve(16 + group.size() + leaf.size());
    out.append(u"/outputs/");
    out.append(group);
    out.append(QLatin1Char('/'));
    appendPadded(out, index, 2);
    out.append(leaf);
    return out;
}
} // namespace

QString outputSrc(const QString& group, int64_t index)
{
    return outputAddress(group, index, u"/src");
}

QString outputPos(const QString& group, int64_t index)
{
    return outputAddress(group, index, u"/pos");
}

} // namespace X32
