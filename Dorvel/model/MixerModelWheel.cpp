// Scroll-wheel stepping, the address a strip's fader shows, and keeping the
// pans of a stereo pair sensible when its link is switched off.
#include "model/MixerModel.h"

#include "console/Human.h"
#include "console/Law.h"
#include "console/MixerGrid.h"
#include "console/ParamKind.h"
#include "xair/XR18Choices.h"

#include <QSettings>

#include <cmath>
#include <limits>

namespace {

// NaN fails both comparisons and comes back unchanged, so callers have to test for it themselves.
double clamp01(double v)
{
    if (v <= 0)
        return 0;
    return v > 1 ? 1 : v;
}

} // namespace

// Works out the 0 to 1 value the wheel should lead to and writes nothing itself. The current value
// is first put on the parameter's grid, then moved by a step that suits its kind, then rounded to
// the grid again.
std::optional<double> MixerModel::wheelValue(const QString& address, double notches, bool fine)
{
    const ParamBox::Value& v = box(address).v();
    // Zero notches must stop here: the one-step minimum further down would take them as a move
    // downwards.
    if (!v || notches == 0 || !std::isfinite(notches) || status() != Status::connected || sceneLoading())
        return std::nullopt;

    const MixerProfile& prof = profile();
    const ParamKind kind = prof.kind(address);
    const bool reversed = settings_ && settings_->value(QStringLiteral("faderScrollReversed"), false).toBool();
    if (kind.isFader() && reversed)
        notches = -notches;

    const std::optional<int> steps = MixerGrid::steps(address, prof);
    // Zero stands for "no grid" from here on.
    const double s = steps && *steps >= 1 ? double(*steps) : 0;
    double cur = v->asFloat().value_or(0.0f);
    // Counting starts from the nearest grid point: with 100 steps, a stored 0.503 becomes 0.5.
    if (s > 0)
        cur = double(float(std::round(clamp01(cur) * s)) / float(s));

    double next;
    const ParamKind::Lin* lin = kind.asLin();
    if (lin && lin->unit == QLatin1String("dB") && lin->hi != lin->lo && !Human::bitMask(address, prof)) {
        // A notch is half a dB, turned into a share of the range: from -12 to 12 that is 0.5 / 24,
        // about 0.021. A fine step on a grid is zero here on purpose, as the rounding below then
        // moves it by exactly one grid step.
        const double step = fine ? (s > 0 ? 0.0 : 0.1) : 0.5;
        next = cur + notches * step / (lin->hi - lin->lo);
    } else if (kind.isFader()) {
        // Faders step in dB, not in position, so a notch changes the level equally wherever the
        // law is steep or flat. A level that is not finite becomes -90, since adding half a dB to
        // infinity would change nothing.
        double db = Law::faderDB(cur);
        if (!std::isfinite(db))
            db = -90;
        next = Law::faderValue(db + notches * (fine ? 0.1 : 0.5));
    } else {
        // Here fine makes no difference: a notch is one grid step, or a hundredth of the range
        // without a grid.
        next = cur + notches / (s > 0 ? s : 100.0);
    }

    if (s > 0) {
        const double a = std::round(cur * s);
        // Every turn moves at least one grid step. With 160 steps and a current 0.5, a is 80; a
        // next of 0.501 also rounds to 80, so b becomes 81 and the result 0.50625.
        double b = std::round(next * s);
        if (b == a)
            b = notches > 0 ? a + 1 : a - 1;
        next = b / s;
    }
    // This has to come before clamp01(), which lets NaN through.
    if (std::isnan(next))
        return std::nullopt;
    return clamp01(next);
}

std::optional<QString> MixerModel::faderAddress(const Strip& strip) const
{
    using K = Strip::Kind;
    // Mono sends take precedence over the chosen send target; kinds without a mono level give no
    // address.
    if (monoSends()) {
        switch (strip.kind()) {
        case K::ch:
        case K::fxrtn:
        case K::bus:
        case K::auxin:
            return strip.base() + QStringLiteral("/mix/mlevel");
        case K::mono:
            return strip.base() + QStringLiteral("/mix/fader");
        default:
            return std::nullopt;
        }
    }
    const SendTarget t = target();
    // A strip that is itself the target has no send to itself, so it falls through to its own
    // fader.
    if (t.kind() != SendTarget::Kind::main && !(strip == t.strip()))
        return strip.send(t);
    if (strip.is(K::dca))
        return strip.base() + QStringLiteral("/fader");
    return strip.base() + QStringLiteral("/mix/fader");
}

// Reads "/config/chlink/1-2" as channels 1 and 2. Only the number before the dash is used; the
// partner is that number plus one.
std::optional<std::pair<Strip, Strip>> MixerModel::linkPair(const QString& address)
{
    const QStringList pieces = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces[0] != QLatin1String("config"))
        return std::nullopt;
    const QStringList numbers = pieces[2].split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (numbers.isEmpty())
        return std::nullopt;
    const std::optional<int64_t> n = AddressParts::decimal(numbers[0]);
    // The largest integer is refused because adding one for the partner would overflow.
    if (!n || *n == std::numeric_limits<int64_t>::max())
        return std::nullopt;
    if (pieces[1] == QLatin1String("chlink"))
        return std::make_pair(Strip::ch(*n), Strip::ch(*n + 1));
    if (pieces[1] == QLatin1String("buslink"))
        return std::make_pair(Strip::bus(*n), Strip::bus(*n + 1));
    if (pieces[1] == QLatin1String("auxlink"))
        return std::make_pair(Strip::auxin(*n), Strip::auxin(*n + 1));
    return std::nullopt;
}

std::vector<std::pair<QString, QString>> MixerModel::linkPanPairs(const Strip& a, const Strip& b)
{
    using K = Strip::Kind;
    std::vector<std::pair<QString, QString>> candidates;
    if (const std::optional<QString> panA = a.pan(), panB = b.pan(); panA && panB)
        candidates.emplace_back(*panA, *panB);
    // Channels and aux inputs also have a pan for each bus send, added here beside the main pan.
    if (a.is(K::ch) || a.is(K::auxin)) {
        const int buses = std::max(profile().buses, 1);
        for (int n = 1; n <= buses; ++n) {
            const QString tail = QStringLiteral("/mix/") + XR18::two(n) + QStringLiteral("/pan");
            candidates.emplace_back(a.base() + tail, b.base() + tail);
        }
    }
    std::vector<std::pair<QString, QString>> out;
    // Only pairs with a value on both sides survive, which lets linkPansAfterWrite() dereference
    // them without a check.
    for (const auto& [l, r] : candidates) {
        if (box(l).peek() && box(r).peek())
            out.emplace_back(l, r);
    }
    return out;
}

void MixerModel::linkPansAfterWrite(const QString& address, const OSC::Arg& value)
{
    const auto pair = linkPair(address);
    const std::optional<int64_t> on = value.asInt();
    if (!pair || !on)
        return;
    const auto pairs = linkPanPairs(pair->first, pair->second);

    // Switching on stores the pans as the model knows them now, replacing what was remembered for
    // this link before.
    if (*on != 0) {
        QHash<QString, OSC::Arg> memory;
        for (const auto& [l, r] : pairs) {
            memory.insert(l, *box(l).peek());
            memory.insert(r, *box(r).peek());
        }
        linkPanMemory_.insert(address, memory);
        return;
    }

    // Taking the memory also removes it, so switching off again without switching on first falls
    // back to the centre, 0.5.
    const QHash<QString, OSC::Arg> memory = linkPanMemory_.take(address);
    const OSC::Arg centre = OSC::Arg::f(0.5f);
    for (const auto& [l, r] : pairs) {
        const ParamBox::Value& lv = box(l).peek();
        const ParamBox::Value& rv = box(r).peek();
        const double lp = lv ? lv->asFloat().value_or(0.0f) : 0.0;
        const std::optional<float> rp = rv ? rv->asFloat() : std::nullopt;
        if (!rp)
            continue;
        // Mirrored around the centre: the link moved them together.
        if (lp < 0.49 && *rp > 0.51 && std::abs(lp + *rp - 1) < 0.03) {
            // Pans at 0.2 and 0.8 add up to 1 and are restored; 0.2 and 0.6 miss by 0.2 and stay
            // as they are.
            put(l, memory.value(l, centre));
            put(r, memory.value(r, centre));
        }
    }
}
