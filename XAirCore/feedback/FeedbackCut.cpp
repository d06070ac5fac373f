// The detection cycle of FeedbackCore and the decision that turns one
// detected peak into a change on the console.
#include "feedback/FeedbackCore.h"

#include "console/Law.h"
#include "console/MixerProfile.h"
#include "feedback/FeedbackHost.h"
#include "xair/XR18Choices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Frames of the first half second after the source came on target are skipped.
constexpr double warmUp = 0.5;
// The source is re-pointed at most this often.
constexpr double repointEvery = 1.0;
// One attempt per semitone per this many seconds, whatever the outcome.
constexpr double semitoneCooldown = 1.2;
// Counted from a suspect's seen time; expire drops it only once strictly more than this many
// seconds have passed.
constexpr double suggestionLife = 10.0;
// Shallow notches older than this may be moved to a new frequency.
constexpr double moveAge = 10.0;

// Cuts the fraction off toward zero, so -7.9 gives -7. The cast needs a finite value within the
// range of long long.
QString whole(double x)
{
    return QString::number(static_cast<long long>(std::trunc(x)));
}

QString dB0(double x)
{
    return Law::fixedText(x, 0);
}

} // namespace

// ---- the cycle ---------------------------------------------------------------------

void FeedbackCore::tick(double now)
{
    // Runs before the host check, so old suggestions age out even while there is no host.
    expire(now);
    auto* h = live();
    if (!h)
        return;

    if (!rtaOnTarget()) {
        // sourceSince_ is set only while the source was on target, so the reset and the note
        // happen once per loss and not on every tick.
        if (sourceSince_) {
            detector_.reset();
            note(line(QStringLiteral("RTA 소스가 {0}이(가) 아님 — 다시 맞출 때까지 컷 안 함"), { label(target_) }));
        }
        sourceSince_.reset();
        setRtaReady(false);
        if (h->canWrite() && now - lastSourceSet_ > repointEvery) {
            lastSourceSet_ = now;
            h->setRTASource(target_, true);
        }
        return;
    }

    // First tick on target: the warm-up starts here and no hold count survives from the previous
    // source.
    if (!sourceSince_) {
        // Frames from before belong to another source.
        sourceSince_ = now;
        detector_.reset();
    }
    const double t = h->rtaFrameAt();
    if (t == 0) {
        setRtaReady(false);
        return;
    }
    // A tick can come without a new frame. Feeding the same frame twice would count it twice
    // toward the detector's hold. The negated form also turns away NaN.
    if (!(t > lastRTA_))
        return;  // already examined
    const std::vector<float> frame = h->rtaFrame();
    if (frame.size() < size_t(FeedbackDetector::bands))
        return;
    // Marked as seen even during warm-up, so a skipped frame is not fed later. With sourceSince_
    // at 10.0, a frame stamped 10.5 is still skipped and one stamped 10.6 is examined.
    lastRTA_ = t;
    if (!(t > *sourceSince_ + warmUp))
        return;

    setRtaReady(true);
    const auto hits = detector_.feed(frame, h->profile());
    for (const auto& hit : hits)
        handle(hit, now);
}

bool FeedbackCore::rtaOnTarget() const
{
    auto* h = live();
    if (!h)
        return false;
    const MixerProfile profile = h->profile();
    // The controller always listens post-fader.
    const auto expected = profile.rtaSource(target_, true);
    if (!expected)
        return false;
    const QString address = profile.rtaSourceAddress();
    // An address without a received value reads as 0 through i(), which could pass for a real
    // source number, so an unknown source counts as off target.
    if (!h->known(address))
        return false;
    return h->i(address) == *expected;
}

void FeedbackCore::expire(double now)
{
    const auto before = suggestions_.size();
    std::erase_if(suggestions_, [now](const Suspect& s) { return now - s.seen > suggestionLife; });
    if (suggestions_.size() != before)
        emit suggestionsChanged();
    // The last miss explains the listed suspects, so it is cleared once the list is empty.
    if (suggestions_.empty() && lastMiss_)
        setLastMiss(std::nullopt);
}

void FeedbackCore::handle(const FeedbackDetector::Hit& hit, double now)
{
    if (!(hit.hz > 0) || !std::isfinite(hit.hz))
        return;
    const int key = semitone(hit.hz);
    const auto cool = cooldown_.find(key);
    if (cool != cooldown_.end() && now < cool->second)
        return;
    // Set before the attempt, so a refused cut also has to wait. Without it a steady tone would
    // retry and add a note each time the detector completes another hold.
    cooldown_[key] = now + semitoneCooldown;

    QString reason;
    Cause cause = Cause::other;
    auto* h = live();
    if (!h || !h->canWrite()) {
        reason = QStringLiteral("믹서 연결 중");
        setLastMiss(reason);
    } else {
        // A successful cut leaves no suggestion behind. Only a failed one goes on to be listed,
        // with the miss recorded by act as its reason.
        if (act(hit.hz, hit.level, false))
            return;
        reason = lastMiss_.value_or(QStringLiteral("자동 컷 불가"));
        if (lastMiss_)
            cause = lastMissCause_;
    }

    removeSuspectsNear(hit.hz, 1.0 / 12.0);
    // Newest first, so the resize below drops the entries that were inserted earliest.
    suggestions_.insert(suggestions_.begin(),
                        Suspect{QUuid::createUuid(), hit.hz, hit.level, hit.prominence, now, reason, cause});
    if (suggestions_.size() > size_t(suggestionLimit))
        suggestions_.resize(size_t(suggestionLimit));
    emit suggestionsChanged();
    note(line(QStringLiteral("발견 {0} Hz ({1} dBFS) — {2}"), { Law::hzText(hit.hz), dB0(hit.level), reason }));
}

// ---- the cut decision -------------------------------------------------------------

bool FeedbackCore::act(double hz, std::optional<float> level, bool manual)
{
    Q_UNUSED(level);
    auto* h = live();
    if (!h || !h->canWrite()) {
        setLastMiss(QStringLiteral("믹서 연결 중"));
        note(QStringLiteral("믹서 연결 · 동기화 완료 후 컷 가능"));
        return false;
    }
    if (!(hz > 0) || !std::isfinite(hz))
        return false;

    // These run before anything below reads notches_, because the deepening, free-band and move
    // steps all decide from that list.
    adopt();
    forgetChangedNotches();
    removeSuspectsNear(hz, 1.0 / 12.0);

    // The host is held weakly, so it is looked up again after the calls above instead of trusting
    // the earlier pointer.
    h = live();
    if (!h)
        return false;
    const QString base = target_.base();
    const QString onAddress = base + QStringLiteral("/eq/on");
    if (!h->known(onAddress))
        return refuse(QStringLiteral("EQ ON 상태 미수신"));

    const MixerProfile profile = h->profile();
    const bool on = h->i(onAddress) != 0;
    if (profile.hasOutputGEQ(target_)) {
        const QString modeAddress = base + QStringLiteral("/eq/mode");
        if (!h->known(modeAddress))
            return refuse(QStringLiteral("EQ 모드 미수신"));
        // A non-zero mode ends here either way, by a graphic cut or a refusal, so the parametric
        // bands below are used only in mode 0.
        if (h->i(modeAddress) != 0) {
            if (on)
                return cutGEQ(hz);
            return refuse(QStringLiteral("EQ 가 꺼져 있어 컷 불가 (GEQ)"));
        }
    }

    // Deepen a notch already near this frequency.
    for (auto& notch : notches_) {
        // A sixth of an octave is two semitones: for a peak at 1000 Hz, notches between about 891
        // and 1122 Hz match. Deepening the match avoids spending a second band on the same ring.
        if (!(std::fabs(std::log2(notch.hz / hz)) < 1.0 / 6.0))
            continue;
        if (!on)
            return refuse(QStringLiteral("EQ 가 꺼져 있어 컷 불가"));
        const double deeper = std::max(notch.db + step_, maxCut_);
        // maxCut_ bounds the depth. With a step of -3 and a limit of -12, a notch at -10 goes to
        // -12, and the next attempt stops here because -12 is not below -12.
        if (!(deeper < notch.db)) {
            setLastMiss(line(QStringLiteral("이미 컷 한계({0} dB)"), { whole(maxCut_) }));
            note(line(QStringLiteral("{0} Hz 이미 컷 한계({1} dB)"), { Law::hzText(hz), whole(maxCut_) }));
            return false;
        }
        notch.db = deeper;
        // Copied before the signal goes out, since a slot that alters notches_ could invalidate
        // the reference.
        const int b = notch.band;
        const double notchHz = notch.hz;
        emit notchesChanged();
        const QString g = band(b) + QStringLiteral("g");
        save(g);
        put(g, gainValue(deeper));
        note(line(QStringLiteral("{0} Hz 추가 컷 → {1} dB (밴드 {2})"),
                  { Law::hzText(notchHz), dB0(deeper), QString::number(b) }));
        return true;
    }

    // Free notch bands: allowed, present on the target, not used by a notch.
    const int bandCount = target_.eqBands();
    // Keeps the order of notchBands_, which makes that order the preference among free bands.
    // Repeated and out-of-range entries are dropped.
    std::vector<int> freeBands;
    for (int b : notchBands_) {
        if (b < 1 || b > bandCount)
            continue;
        if (std::ranges::find(freeBands, b) != freeBands.end())
            continue;
        if (std::ranges::any_of(notches_, [b](const Notch& n) { return n.band == b; }))
            continue;
        freeBands.push_back(b);
    }
    const auto readable = [&](int b) {
        const QString p = band(b);
        return h->known(p + QStringLiteral("type")) && h->known(p + QStringLiteral("f"))
               && h->known(p + QStringLiteral("g")) && h->known(p + QStringLiteral("q"));
    };
    // The first band that is both fully read and flat is taken. With the EQ off, that same band
    // also settles the outcome: either the EQ may be switched on for it or the cut is refused.
    for (int b : freeBands) {
        if (!readable(b) || !flat(b))
            continue;  // unread, or carries the user's own setting
        if (on) {
            placeNotch(b, hz, false);
            return true;
        }
        // Switching the EQ on must change nothing but the new notch.
        if (!live() || !allFlat(base, bandCount, b)) {
            setLastMiss(QStringLiteral("EQ 가 꺼져 있어 컷 불가"));
            note(line(QStringLiteral("{0} EQ 가 꺼져 있고 다른 밴드에 값이 있어 자동으로 안 켬 — 직접 켜세요"),
                      { label(target_) }));
            return false;
        }
        placeNotch(b, hz, true);
        return true;
    }
    // Reached only when no free band was usable. A band with missing values may still prove flat
    // once they arrive, so the cut is refused rather than moving an existing notch.
    for (int b : freeBands) {
        if (!readable(b))
            return refuse(line(QStringLiteral("밴드 {0} 값을 다 못 읽어 안 씀"), { QString::number(b) }));
    }

    // Move the shallowest old notch; deepened ones stay where they are.
    const double t = now();
    const Notch* chosen = nullptr;
    for (const auto& n : notches_) {
        // A manual request may move any notch. An automatic one needs a notch no deeper than
        // startCut_ and older than moveAge, so a cut that had to be deepened keeps its place.
        const bool movable = manual || (n.db >= startCut_ && t - n.since > moveAge);
        // Strictly greater, so the earlier entry wins a tie: among -6, -3 and -3 dB the first -3
        // is chosen.
        if (movable && (!chosen || n.db > chosen->db))
            chosen = &n;
    }
    if (!chosen) {
        // Say what holds the notches: their depth, their age, or both.
        const bool deep = std::ranges::any_of(notches_, [&](const Notch& n) { return n.db < startCut_; });
        // Uses the same age test as the search above, so a notch exactly moveAge seconds old still
        // counts as young.
        const bool young = std::ranges::any_of(notches_, [&](const Notch& n) {
            return n.db >= startCut_ && !(t - n.since > moveAge);
        });
        setLastMiss(QStringLiteral("노치 밴드가 다 차서 컷 불가"), Cause::notchBandsFull);
        if (young && deep)
            note(line(QStringLiteral("노치 밴드가 다 참 ({0} Hz) — 깊게 컷했거나 놓은 지 {1}초 안 된 노치는 자동으로 안 옮김"),
                      { Law::hzText(hz), whole(moveAge) }));
        else if (young)
            note(line(QStringLiteral("노치 밴드가 다 참 ({0} Hz) — 놓은 지 {1}초 안 된 노치는 자동으로 안 옮김"),
                      { Law::hzText(hz), whole(moveAge) }));
        else
            note(line(QStringLiteral("노치 밴드가 다 참 ({0} Hz) — 깊게 컷한 노치는 자동으로 안 옮김"), { Law::hzText(hz) }));
        return false;
    }
    if (!on)
        return refuse(QStringLiteral("EQ 가 꺼져 있어 컷 불가"));

    // Index, band and old frequency are taken out before the entry is overwritten; the note at the
    // end still needs the old frequency.
    const size_t index = size_t(chosen - notches_.data());
    const int b = chosen->band;
    const double oldHz = chosen->hz;
    const double start = effectiveStartCut();
    const QString p = band(b);
    // Only frequency and gain change; type and Q stay as they are on the band. Each address is
    // saved before it is written.
    save(p + QStringLiteral("f"));
    save(p + QStringLiteral("g"));
    put(p + QStringLiteral("f"), freqValue(hz));
    put(p + QStringLiteral("g"), gainValue(start));
    // The fresh time restarts the age, so automatic cuts cannot move this notch again until
    // moveAge has passed.
    notches_[index] = Notch{QUuid::createUuid(), b, hz, start, now()};
    emit notchesChanged();
    note(line(QStringLiteral("노치 밴드가 다 차서 {0} Hz 노치를 {1} Hz 로 옮김 (밴드 {2}, {3} dB)"),
              { Law::hzText(oldHz), Law::hzText(hz), QString::number(b), dB0(start) }));
    return true;
}

// Expects a band that act has found unused, fully read and flat, because all four of its
// parameters are overwritten. They are all saved before the first write.
void FeedbackCore::placeNotch(int b, double hz, bool switchOn)
{
    const QString p = band(b);
    const double start = effectiveStartCut();
    for (const char* suffix : {"type", "f", "g", "q"})
        save(p + QLatin1String(suffix));
    // Switched on while this band is still flat; act has already checked the others with allFlat,
    // so the sound changes only with the writes that follow.
    if (switchOn) {
        const QString onAddress = target_.base() + QStringLiteral("/eq/on");
        save(onAddress);
        putInt(onAddress, 1);
    }
    putInt(p + QStringLiteral("type"), 2);  // peaking
    put(p + QStringLiteral("f"), freqValue(hz));
    put(p + QStringLiteral("q"), 0.0);      // Q 10
    // Gain goes last, so the cut starts only after type, frequency and Q have been sent. Sent
    // earlier, it would briefly cut at the band's old frequency.
    put(p + QStringLiteral("g"), gainValue(start));
    notches_.push_back(Notch{QUuid::createUuid(), b, hz, start, now()});
    emit notchesChanged();
    note(line(QStringLiteral("{0} Hz 노치 {1} dB (밴드 {2}, Q 10)"), { Law::hzText(hz), dB0(start), QString::number(b) }));
}

// ---- graphic EQ ----------------------------------------------------------------------

bool FeedbackCore::cutGEQ(double hz)
{
    auto* h = live();
    if (!h || !(hz > 0) || !std::isfinite(hz))
        return false;

    // Nearest band on a logarithmic scale; the lower band wins a tie.
    int index = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < XR18::geqBandCount; ++k) {
        const double d = std::fabs(std::log2(XR18::geqHz[size_t(k)] / hz));
        // The small margin keeps rounding noise from handing a tie to a later band.
        if (d < best - 1e-9) {
            best = d;
            index = k;
        }
    }
    const QString name = XR18::geqNames().value(index);
    const QString address = target_.base() + QStringLiteral("/geq/") + name;
    if (!h->known(address))
        return refuse(line(QStringLiteral("GEQ {0} 값 미수신"), { name }));

    const double current = gainDB(h->f(address));
    // A boosted band is first brought to 0 dB, then cut.
    const double deeper = std::max(std::min(current, 0.0) + step_, maxCut_);
    // With a step of -3 and a limit of -12, +4 dB goes to -3 and -2 goes to -5. A band already at
    // -12 or lower is refused, so this path never raises a fader.
    if (!(deeper < current))
        return refuse(line(QStringLiteral("GEQ {0} 이미 컷 한계"), { name }));

    save(address);
    put(address, gainValue(deeper));
    geqCutsBy_[target_][index] = deeper;
    emit geqCutsChanged();
    note(line(QStringLiteral("GEQ {0} → {1} dB"), { name, dB0(deeper) }));
    return true;
}

bool FeedbackCore::geqAvailable() const
{
    // Without a host there is no profile to ask, and the answer defaults to true.
    auto* h = live();
    if (!h)
        return true;
    return h->profile().hasOutputGEQ(target_);
}

// ---- naming for reports --------------------------------------------------------------

QString FeedbackCore::group(const QString& address)
{
    // Gives the four parameters of one EQ band a common key, the address up to and including its
    // last slash: /x/eq/2/g and /x/eq/2/f both become /x/eq/2/. Other addresses come back
    // unchanged.
    if (!address.contains(QStringLiteral("/eq/")) || address.contains(QStringLiteral("/geq/")))
        return address;
    for (const char* suffix : {"type", "f", "g", "q"}) {
        const QString tail = QStringLiteral("/") + QLatin1String(suffix);
        if (address.endsWith(tail))
            return address.left(address.size() - tail.size() + 1);
    }
    return address;
}

QString FeedbackCore::place(const QString& address) const
{
    for (const Strip& strip : targets()) {
        const QString base = strip.base();
        // The added slash keeps a base from matching a longer one that merely begins with the same
        // characters.
        if (!address.startsWith(base + QStringLiteral("/")))
            continue;
        const QString rest = address.mid(base.size());
        if (rest.startsWith(QStringLiteral("/eq/on")))
            return line(QStringLiteral("{0} EQ 켜짐"), { label(strip) });
        for (const QString& name : XR18::geqNames()) {
            if (rest == QStringLiteral("/geq/") + name)
                return line(QStringLiteral("{0} GEQ {1}"), { label(strip), name });
        }
        // The last part names the band only for addresses shortened by group: /eq/2/ yields 2,
        // while a full /eq/2/g would yield g.
        const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return line(QStringLiteral("{0} EQ 밴드 {1}"), { label(strip), parts.isEmpty() ? QString() : parts.last() });
    }
    return address;
}
