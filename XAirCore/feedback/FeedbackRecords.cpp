// What FeedbackCore remembers of its own writes: the value each address had
// before the first change, the value last written, and which prior values
// came from notches that were already on the console (adopted).
#include "feedback/FeedbackCore.h"

#include "console/Law.h"
#include "feedback/FeedbackHost.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A band within this much of 0 dB counts as flat.
constexpr double flatWithin = 0.5;
// Q at or above this (and a real cut) makes a PEQ band look like a notch;
// the small slack keeps a band set to exactly Q 8 on the right side.
constexpr double notchQ = 8.0 - 1e-9;
// In raw gain this lies at about 0.4933, since 30 × 0.4933 − 15 is −0.2 dB, so a band set a hair
// under 0 dB does not pass for a cut.
constexpr double notchBelowDB = -0.2;
// The controller writes raw q 0 (Q 10); anything from here up was changed by hand.
constexpr float ownQLimit = 0.02f;

QString suffixed(const QString& prefix, const char* suffix)
{
    return prefix + QLatin1String(suffix);
}

double clamp01(double x)
{
    // Written as a negated test so that NaN, for which each comparison is false, ends up as 0 and
    // not as itself.
    if (!(x > 0))
        return 0;
    return x > 1 ? 1 : x;
}

} // namespace

const std::set<int>& FeedbackCore::gainTypes()
{
    static const std::set<int> types{1, 2, 3, 4};
    return types;
}

// Ends in a slash, so a caller only appends the value name: band 3 gives base + "/eq/3/", and "g"
// completes the gain address.
QString FeedbackCore::band(int n) const
{
    return target_.base() + QStringLiteral("/eq/") + QString::number(n) + QStringLiteral("/");
}

// ---- records ---------------------------------------------------------------------------

void FeedbackCore::save(const QString& address)
{
    // The first saved value wins. A second save would read back what the controller itself has
    // written and lose the value that undo needs.
    if (saved_.count(address))
        return;
    auto* h = live();
    if (!h)
        return;
    if (auto v = h->value(address))
        saved_.emplace(address, *v);
}

// Must run after the write, because it reads the host's present value back and compares it with
// what was sent.
void FeedbackCore::record(const QString& address, const OSC::Arg& value)
{
    auto* h = live();
    if (!h)
        return;
    const auto current = h->value(address);
    // A write the host refused leaves the old value: not recorded. What the
    // console keeps is the grid step of what was sent; that step is recorded.
    if (!current || !same(address, *current, value, h->profile()))
        return;
    // Stores what the console holds, not the argument, so later comparisons start from the kept
    // value.
    wrote_[address] = *current;
    emit wroteChanged();
}

// Does not save the prior value; save has to run before it for an address that undo should
// restore. The compared value is clamped, so sending 1.2 is checked against 1.0.
void FeedbackCore::put(const QString& address, double value)
{
    if (auto* h = live())
        h->set(address, value);
    record(address, OSC::Arg::f(float(clamp01(value))));
}

void FeedbackCore::putInt(const QString& address, int value)
{
    if (auto* h = live())
        h->setInt(address, value);
    record(address, OSC::Arg::i(int32_t(value)));
}

// ---- band tests ----------------------------------------------------------------------------

bool FeedbackCore::flat(int n, const std::optional<QString>& base) const
{
    // No host, or a gain or type not yet received, counts as not flat. Callers switch an EQ off
    // only on a true result, so doubt leaves it on.
    auto* h = live();
    if (!h)
        return false;
    const QString p = base.value_or(target_.base()) + QStringLiteral("/eq/") + QString::number(n)
                      + QStringLiteral("/");
    const QString g = suffixed(p, "g");
    const QString type = suffixed(p, "type");
    if (!h->known(g) || !h->known(type))
        return false;
    // Only the listed types can be flat; a band of another type is reported as not flat whatever
    // its gain.
    if (!gainTypes().count(h->i(type)))
        return false;
    const double x = h->f(g);
    // Raw 0.51 gives 0.3 dB and is flat; 0.52 gives 0.6 dB and is not. Values above 1 count as 1,
    // which is +15 dB.
    return x > 0 && std::fabs(30.0 * std::min(x, 1.0) - 15.0) < flatWithin;
}

// Bands count from 1, so passing 0 as except skips none. With no bands the loop never runs and the
// result is true, which is why releaseEQOn tests the band count first.
bool FeedbackCore::allFlat(const QString& base, int bands, int except) const
{
    for (int n = 1; n <= bands; ++n) {
        if (n != except && !flat(n, base))
            return false;
    }
    return true;
}

// Keeps "not known yet" apart from "no": flat returns false for a missing value too, so the gain
// and type are checked here before its answer is negated.
std::optional<bool> FeedbackCore::affects(const Strip& strip, int n) const
{
    auto* h = live();
    if (!h)
        return std::nullopt;
    const QString p = strip.base() + QStringLiteral("/eq/") + QString::number(n) + QStringLiteral("/");
    if (!h->known(suffixed(p, "g")) || !h->known(suffixed(p, "type")))
        return std::nullopt;
    return !flat(n, strip.base());
}

bool FeedbackCore::looksLikeNotch(int n, const std::optional<Strip>& strip) const
{
    auto* h = live();
    if (!h)
        return false;
    const QString p = strip.value_or(target_).base() + QStringLiteral("/eq/") + QString::number(n)
                      + QStringLiteral("/");
    // All four values must have arrived, so that a half-received band is not judged by part of its
    // settings.
    for (const char* s : {"type", "f", "g", "q"}) {
        if (!h->known(suffixed(p, s)))
            return false;
    }
    if (h->i(suffixed(p, "type")) != 2)
        return false;
    // The negated form also turns down a NaN Q.
    if (!(bandQ(h->f(suffixed(p, "q"))) >= notchQ))
        return false;
    // Raw 0.49 is −0.3 dB and passes; 0.495 is −0.15 dB and does not.
    return 30.0 * clamp01(h->f(suffixed(p, "g"))) - 15.0 < notchBelowDB;
}

// The gain address stands for the whole band. A saved but adopted gain means the notch was found
// on the console, so its saved value is the notch itself and no earlier state.
bool FeedbackCore::ownsBand(int n) const
{
    const QString g = suffixed(band(n), "g");
    return saved_.count(g) && !adopted_.count(g);
}

// Built from the console's present values and not from notches_, so it also lists notches that
// have no record; the last field tells which bands are ours.
std::vector<FeedbackCore::LiveNotch> FeedbackCore::liveNotches() const
{
    std::vector<LiveNotch> out;
    auto* h = live();
    if (!h)
        return out;
    const int bands = target_.eqBands();
    for (int b : notchBands_) {
        if (b < 1 || b > bands || !looksLikeNotch(b))
            continue;
        // Keeps a band number that occurs twice in notchBands_ from being listed twice.
        if (std::ranges::any_of(out, [b](const LiveNotch& n) { return n.band == b; }))
            continue;
        const QString p = band(b);
        out.push_back(LiveNotch{b, bandHz(h->f(suffixed(p, "f"))), gainDB(h->f(suffixed(p, "g"))),
                                bandQ(h->f(suffixed(p, "q"))), ownsBand(b)});
    }
    return out;
}

// ---- adoption and forgetting -----------------------------------------------------------------

void FeedbackCore::adopt()
{
    // Takes over notches found on the console by giving them records like those of placed ones.
    // Bands already in notches_ are skipped, so a repeated call adds no second entry.
    auto* h = live();
    if (!h)
        return;
    const int bands = target_.eqBands();
    for (int b : notchBands_) {
        if (b < 1 || b > bands)
            continue;
        if (std::ranges::any_of(notches_, [b](const Notch& n) { return n.band == b; }))
            continue;
        if (!looksLikeNotch(b))
            continue;
        const QString p = band(b);
        for (const char* s : {"type", "f", "g", "q"}) {
            const QString address = suffixed(p, s);
            if (saved_.count(address))
                continue;  // keeps the earlier prior value and stays ours
            // Saves the notch's present settings as the prior values and marks them adopted, which
            // makes ownsBand false and sends clearNotch down its gain-only path.
            save(address);
            adopted_.insert(address);
        }
        const double hz = bandHz(h->f(suffixed(p, "f")));
        const double db = 30.0 * clamp01(h->f(suffixed(p, "g"))) - 15.0;
        notches_.push_back(Notch{QUuid::createUuid(), b, hz, db,
                                 -std::numeric_limits<double>::infinity()});
        emit notchesChanged();
        note(line(QStringLiteral("남아 있던 노치 알아봄: {0} Hz {1} dB (밴드 {2})"),
                  { Law::hzText(hz), Law::fixedText(db, 0), QString::number(b) }));
    }
}

void FeedbackCore::forgetChangedNotches()
{
    // Works on a copy because the loop erases from notches_ while it runs.
    const std::vector<Notch> before = notches_;
    for (const Notch& n : before) {
        const QString p = band(n.band);
        const auto stillOurs = [&]() {
            auto* h = live();
            if (!h)
                return false;
            for (const char* s : {"type", "f", "g", "q"}) {
                // A value that is not known fails the check, so the notch is treated as changed.
                if (!h->known(suffixed(p, s)))
                    return false;
            }
            if (h->i(suffixed(p, "type")) != 2)
                return false;
            // Compared in single precision, as the console stores it.
            if (!(float(h->f(suffixed(p, "q"))) < ownQLimit))
                return false;
            // Allows a twelfth of an octave either way: a notch recorded at 1000 Hz still counts
            // between about 944 and 1059 Hz.
            if (!(std::fabs(std::log2(bandHz(h->f(suffixed(p, "f"))) / n.hz)) < 1.0 / 12.0))
                return false;
            // A notch recorded at −6 dB still counts at −6.5 dB but not at −7 dB.
            return std::fabs(gainDB(h->f(suffixed(p, "g"))) - n.db) < 1.0;
        };
        if (stillOurs())
            continue;
        std::erase_if(notches_, [&](const Notch& x) { return x.id == n.id; });
        emit notchesChanged();
        notchBandFreed();
        // With all four records gone, undoAll has no prior value left to write over the user's new
        // settings.
        forget({suffixed(p, "type"), suffixed(p, "f"), suffixed(p, "g"), suffixed(p, "q")});
        note(line(QStringLiteral("밴드 {0}을(를) 사용자가 바꿈 ({1} Hz 노치 아님) — 기록에서 빼고 안 건드림"),
                  { QString::number(n.band), Law::hzText(n.hz) }));
    }
}

void FeedbackCore::forget(const QStringList& addresses)
{
    // Gathers the change over the whole list so that wroteChanged goes out at most once, and not
    // at all when only saved or adopted entries went.
    bool wroteTouched = false;
    for (const QString& a : addresses) {
        saved_.erase(a);
        wroteTouched |= wrote_.erase(a) > 0;
        adopted_.erase(a);
    }
    if (wroteTouched)
        emit wroteChanged();
}

// Drops records without writing to the console. The signals go out even if the containers were
// already empty.
void FeedbackCore::forgetAll()
{
    saved_.clear();
    wrote_.clear();
    emit wroteChanged();
    adopted_.clear();
    notches_.clear();
    emit notchesChanged();
    geqCutsBy_.clear();
    emit geqCutsChanged();
    suggestions_.clear();
    emit suggestionsChanged();
    cooldown_.clear();
    setLastMiss(std::nullopt);
}

void FeedbackCore::bulkLoaded(const QString& reason)
{
    // Read before forgetAll, which empties the three containers; afterwards the test would always
    // be false.
    const bool remembered = !saved_.empty() || !notches_.empty() || !wrote_.empty();
    forgetAll();
    if (remembered)
        note(line(QStringLiteral("{0} — 노치 기록 · 복원 값을 지움"), { reason }));
}

void FeedbackCore::connectionChanged()
{
    // Taken before the steps below clear what it looks at. The records go before the target moves
    // to the main strip, so none from the old connection remain under the new target.
    const bool report = enabled_ || !saved_.empty() || !wrote_.empty();
    setEnabled(false);
    forgetAll();
    setTarget(Strip::lr());
    if (report)
        note(QStringLiteral("연결이 바뀌어 꺼짐 — 복원 기록도 지움"));
}
