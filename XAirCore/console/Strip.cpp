/*
 * Turns a strip's kind and number into OSC addresses, display labels and X Air indices. Addresses
 * are grown from base(): a method appends its own suffix, and the send variants go one step
 * further by rewriting the end of what send() returned. Where a kind lacks a feature, the optional
 * results are empty, so a caller must test them before use. Numbers are not checked against a
 * model here; only arithmetic that would overflow is caught. The methods are const and depend on
 * nothing but the kind, the number and their arguments.
 */
#include "console/Strip.h"

#include <QStringBuilder>

namespace {

// "%02d": a leading zero below 10, every digit otherwise (negative numbers
// are already two characters wide from 1 to 9).
QString two(int64_t n)
{
    // Addresses are built by the thousand for every reply that lists the
    // console, so the usual two digits are written without formatting.
    if (n >= 0 && n < 100) {
        // For 42 this gives '4' and '2'; for 7 it gives '0' and '7'.
        const QChar digits[2] = { QChar(u'0' + int(n / 10)), QChar(u'0' + int(n % 10)) };
        return QString(digits, 2);
    }
    return QString::number(n);
}

// Index arithmetic on an arbitrary strip number; a result that does not fit
// is no index at all.
std::optional<int64_t> plus(int64_t n, int64_t k)
{
    int64_t r = 0;
    // The builtin returns true on overflow. A plain n + k would be undefined behaviour for a
    // number near the int64_t limit, which a Strip may hold.
    if (__builtin_add_overflow(n, k, &r))
        return std::nullopt;
    return r;
}

} // namespace

// Channels, aux inputs and matrices use two-digit numbers, the other numbered kinds plain ones:
// channel 3 is "/ch/03" but bus 3 is "/bus/3". Changing the padding here changes every address
// derived from it.
QString Strip::base() const
{
    switch (kind_) {
    case Kind::ch: return QStringLiteral("/ch/") + two(n_);
    case Kind::fxrtn: return QStringLiteral("/rtn/") + QString::number(n_);
    case Kind::bus: return QStringLiteral("/bus/") + QString::number(n_);
    case Kind::fxsend: return QStringLiteral("/fxsend/") + QString::number(n_);
    case Kind::dca: return QStringLiteral("/dca/") + QString::number(n_);
    case Kind::auxin: return QStringLiteral("/auxin/") + two(n_);
    case Kind::mtx: return QStringLiteral("/mtx/") + two(n_);
    case Kind::aux: return QStringLiteral("/rtn/aux");
    case Kind::lr: return QStringLiteral("/lr");
    // Leaves the switch so that the return below it serves mono and also ends the function on
    // every path.
    case Kind::mono: break;
    }
    return QStringLiteral("/main/m");
}

QString Strip::name() const { return base() + QStringLiteral("/config/name"); }

QString Strip::color() const { return base() + QStringLiteral("/config/color"); }

QString Strip::on() const
{
    // A DCA has no "/mix" level in its address: "/dca/4/on" against "/ch/04/mix/on". fader()
    // follows the same split.
    return base() + (kind_ == Kind::dca ? QStringLiteral("/on") : QStringLiteral("/mix/on"));
}

QString Strip::fader() const
{
    return base() + (kind_ == Kind::dca ? QStringLiteral("/fader") : QStringLiteral("/mix/fader"));
}

bool Strip::hasPan() const
{
    switch (kind_) {
    case Kind::ch:
    case Kind::fxrtn:
    case Kind::bus:
    case Kind::auxin:
    case Kind::aux:
    case Kind::lr: return true;
    default: return false;
    }
}

std::optional<QString> Strip::pan() const
{
    if (!hasPan())
        return std::nullopt;
    return base() + QStringLiteral("/mix/pan");
}

std::optional<QString> Strip::muteGroup() const
{
    // The kinds without a mute group are listed and the rest fall to default, so a kind added to
    // the enum gets an address unless it is named here. dcaGroup() works the same way.
    switch (kind_) {
    case Kind::dca:
    case Kind::mtx:
    case Kind::lr:
    case Kind::mono: return std::nullopt;
    default: return base() + QStringLiteral("/grp/mute");
    }
}

std::optional<QString> Strip::dcaGroup() const
{
    switch (kind_) {
    case Kind::dca:
    case Kind::mtx:
    case Kind::lr:
    case Kind::mono: return std::nullopt;
    default: return base() + QStringLiteral("/grp/dca");
    }
}

// The blocks follow one another: channels from 1, aux at 17, FX returns from 18, buses from 40, FX
// sends from 46, LR at 50 and DCAs from 51. FX return 2 therefore gives 19. The number itself is
// not limited to its block.
std::optional<int64_t> Strip::soloIndex() const
{
    switch (kind_) {
    case Kind::ch: return n_;
    case Kind::fxrtn: return plus(n_, 17);
    case Kind::bus: return plus(n_, 39);
    case Kind::fxsend: return plus(n_, 45);
    case Kind::dca: return plus(n_, 50);
    case Kind::aux: return 17;
    case Kind::lr: return 50;
    case Kind::auxin:
    case Kind::mtx:
    case Kind::mono: break;
    }
    return std::nullopt;
}

std::optional<QString> Strip::solo() const
{
    const auto index = soloIndex();
    if (!index)
        return std::nullopt;
    // Bus 1 has index 40 and gives "/-stat/solosw/40"; channel 5 gives "/-stat/solosw/05".
    return QStringLiteral("/-stat/solosw/") + two(*index);
}

std::optional<QString> Strip::send(const SendTarget& target) const
{
    // Sources that can feed FX can also feed buses, while FX returns and aux inputs reach buses
    // only. The remaining kinds have no sends.
    const bool takesFx = kind_ == Kind::ch || kind_ == Kind::aux;
    const bool takesBus = takesFx || kind_ == Kind::fxrtn || kind_ == Kind::auxin;
    switch (target.kind()) {
    case SendTarget::Kind::bus:
        if (!takesBus)
            return std::nullopt;
        // The % operator comes from QStringBuilder, which joins the pieces in one allocation
        // instead of making a temporary string for each step.
        return base() % QLatin1String("/mix/") % two(target.number()) % QLatin1String("/level");
    case SendTarget::Kind::fx: {
        if (!takesFx)
            return std::nullopt;
        // FX sends follow the six bus slots whatever the model's bus count.
        const auto slot = plus(target.number(), 6);
        if (!slot)
            return std::nullopt;
        // Channel 3 to FX 2 uses slot 8 and gives "/ch/03/mix/08/level".
        return base() % QLatin1String("/mix/") % two(*slot) % QLatin1String("/level");
    }
    case SendTarget::Kind::main: break;
    }
    return std::nullopt;
}

namespace {

std::optional<QString> replaceLevel(const std::optional<QString>& level, QLatin1String last)
{
    if (!level)
        return std::nullopt;
    // Drops the five letters of "level" and keeps the slash, so "/ch/03/mix/08/level" becomes
    // "/ch/03/mix/08/tap". This relies on send() ending its addresses with that word.
    return level->chopped(5) + last;
}

} // namespace

std::optional<QString> Strip::sendTap(const SendTarget& target) const
{
    return replaceLevel(send(target), QLatin1String("tap"));
}

std::optional<QString> Strip::sendGrpOn(const SendTarget& target) const
{
    // send() also answers for FX targets, so they have to be turned away before its result is
    // rewritten.
    if (target.kind() != SendTarget::Kind::bus)
        return std::nullopt;
    return replaceLevel(send(target), QLatin1String("grpon"));
}

// The test for numbers below 1 is needed beside the parity test: -1 % 2 is -1 in C++, so a
// negative odd number would otherwise pass as the first of a pair.
std::optional<QString> Strip::sendPan(const SendTarget& target) const
{
    // Only the first bus of each link pair (1-2, 3-4 ...) carries the pan.
    if (target.kind() != SendTarget::Kind::bus || target.number() < 1 || target.number() % 2 == 0)
        return std::nullopt;
    return replaceLevel(send(target), QLatin1String("pan"));
}

// Labels are not unique: FX return 2 and FX send 2 are both "FX 2". longLabel() tells them apart.
QString Strip::label() const
{
    switch (kind_) {
    case Kind::ch: return two(n_);
    case Kind::fxrtn:
    case Kind::fxsend: return QStringLiteral("FX ") + QString::number(n_);
    case Kind::bus: return QStringLiteral("Bus ") + QString::number(n_);
    case Kind::dca: return QStringLiteral("DCA ") + QString::number(n_);
    case Kind::auxin: return QStringLiteral("Aux ") + QString::number(n_);
    case Kind::mtx: return QStringLiteral("Mtx ") + QString::number(n_);
    case Kind::aux: return QStringLiteral("Aux");
    case Kind::lr: return QStringLiteral("LR");
    case Kind::mono: break;
    }
    return QStringLiteral("M/C");
}

QString Strip::longLabel() const
{
    const QString n = QString::number(n_);
    switch (kind_) {
    case Kind::ch: return QStringLiteral("CH ") + two(n_);
    case Kind::fxrtn: return QStringLiteral("FX ") + n + QStringLiteral(" Return");
    case Kind::bus: return QStringLiteral("Bus ") + n;
    case Kind::fxsend: return QStringLiteral("FX ") + n + QStringLiteral(" Send");
    case Kind::dca: return QStringLiteral("DCA ") + n;
    case Kind::auxin: return QStringLiteral("Aux In ") + n;
    case Kind::mtx: return QStringLiteral("Mtx ") + n;
    case Kind::aux: return QStringLiteral("Aux/USB");
    case Kind::lr: return QStringLiteral("LR");
    case Kind::mono: break;
    }
    return QStringLiteral("M/C");
}

QString Strip::kindKey() const
{
    switch (kind_) {
    case Kind::ch: return QStringLiteral("ch");
    case Kind::fxrtn: return QStringLiteral("fxrtn");
    case Kind::bus: return QStringLiteral("bus");
    case Kind::fxsend: return QStringLiteral("fxsend");
    case Kind::dca: return QStringLiteral("dca");
    case Kind::auxin: return QStringLiteral("auxin");
    case Kind::mtx: return QStringLiteral("mtx");
    case Kind::aux: return QStringLiteral("aux");
    case Kind::lr: return QStringLiteral("lr");
    case Kind::mono: break;
    }
    return QStringLiteral("mono");
}

bool Strip::stereo() const
{
    return kind_ == Kind::fxrtn || kind_ == Kind::aux || kind_ == Kind::lr;
}

// FX returns advance by two places, so FX 1 is at 18 and FX 4 at 24, just before bus 1 at 26. FX
// sends start at 32.
std::optional<int64_t> Strip::meter() const
{
    switch (kind_) {
    case Kind::ch: return plus(n_, -1);
    case Kind::fxrtn: {
        // 18 + 2(n - 1) = 2n + 16, computed without overflow.
        int64_t twice = 0;
        if (__builtin_mul_overflow(n_, int64_t(2), &twice))
            return std::nullopt;
        // Doubling may fit while the added 16 does not, so this sum needs its own overflow check.
        return plus(twice, 16);
    }
    case Kind::bus: return plus(n_, 25);
    case Kind::fxsend: return plus(n_, 31);
    case Kind::aux: return 16;
    case Kind::lr: return 36;
    case Kind::dca:
    case Kind::auxin:
    case Kind::mtx:
    case Kind::mono: break;
    }
    return std::nullopt;
}

// Zero means the strip has no EQ bands, which is the case for FX sends and DCAs.
int Strip::eqBands() const
{
    switch (kind_) {
    case Kind::ch:
    case Kind::fxrtn:
    case Kind::auxin:
    case Kind::aux: return 4;
    case Kind::bus:
    case Kind::mtx:
    case Kind::lr:
    case Kind::mono: return 6;
    case Kind::fxsend:
    case Kind::dca: break;
    }
    return 0;
}

bool Strip::hasDynamics() const
{
    return kind_ == Kind::ch || kind_ == Kind::bus || kind_ == Kind::mtx || kind_ == Kind::lr
        || kind_ == Kind::mono;
}

bool Strip::hasGate() const { return kind_ == Kind::ch; }
