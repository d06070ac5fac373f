// Which preamp (headamp) feeds each input strip, its phantom-power address
// and gain range, and the re-reading of the X32 map after routing changes.
#include "model/MixerModel.h"

#include "x32/X32Address.h"
#include "x32/X32Routing.h"
#include "xair/XR18Choices.h"

#include <QTimer>

namespace {

std::optional<int64_t> intOf(const ParamBox::Value& v)
{
    return v ? v->asInt() : std::nullopt;
}

} // namespace

// The X32 reports a headamp index per input, while the other consoles derive it from the channel's
// input source. An unreported cell is passed on as nullopt for the profile to map.
std::optional<int> MixerModel::headamp(const Strip& strip)
{
    const MixerProfile& prof = profile();
    if (prof.isX32()) {
        const std::optional<QString> index = X32::haIndex(strip);
        if (!index || !prof.has(strip))
            return std::nullopt;
        return prof.headampForHaIndex(intOf(box(*index).v()));
    }
    if (!strip.is(Strip::Kind::ch) || !prof.has(strip))
        return std::nullopt;
    return prof.headampForInsrc(intOf(box(strip.base() + QStringLiteral("/config/insrc")).v()));
}

// Several strips can share one headamp, so a change to its gain or phantom power affects every
// strip listed here.
std::vector<Strip> MixerModel::headampUsers(int h)
{
    std::vector<Strip> users;
    for (const Strip& strip : profile().inputs()) {
        const std::optional<int> fed = headamp(strip);
        if (fed && *fed == h)
            users.push_back(strip);
    }
    return users;
}

// Tells "not known yet" apart from "no headamp", which headamp() alone cannot. It turns true when
// requeryHeadampMap has emptied an index and stays so until all are filled again.
bool MixerModel::headampMapPending()
{
    if (!profile().isX32())
        return false;
    for (const Strip& strip : profile().inputs()) {
        const std::optional<QString> index = X32::haIndex(strip);
        if (index && !box(*index).v())
            return true;
    }
    return false;
}

// Headamps above the console's limit have no phantom address: 128 on the X32, elsewhere the number
// of mic preamps.
std::optional<QString> MixerModel::phantomAddress(const Strip& strip)
{
    const std::optional<int> h = headamp(strip);
    if (!h || *h < 1)
        return std::nullopt;
    const int top = profile().isX32() ? 128 : profile().micPreamps;
    if (*h > top)
        return std::nullopt;
    return XR18::phantom(*h);
}

std::vector<int> MixerModel::auxHeadamps() const
{
    const MixerProfile& prof = profile();
    if (!prof.isX32() && prof.auxIn && prof.lineInputs == 0)
        return { 17, 18 };
    return {};
}

// Outside the X32, headamps from 17 up are line inputs and stop at +20 dB. An unknown headamp gets
// the wider range up to +60 dB.
std::pair<double, double> MixerModel::gainRange(const Strip& strip)
{
    const std::optional<int> h = headamp(strip);
    const bool line = !profile().isX32() && h && *h >= 17;
    return { -12.0, line ? 20.0 : 60.0 };
}

// A changed input source affects one strip's index, so only that one is read again; a routing
// change can move them all. The old indices are emptied at once, so no strip keeps pointing at its
// former preamp while the answer is awaited.
void MixerModel::requeryHeadampMap(const QString& address)
{
    const MixerProfile& prof = profile();
    if (!prof.isX32())
        return;
    QStringList chosen;
    if (address.endsWith(QLatin1String("/config/insrc"))) {
        for (const Strip& strip : prof.inputs()) {
            if (strip.base() + QStringLiteral("/config/insrc") != address)
                continue;
            const std::optional<QString> index = X32::haIndex(strip);
            if (!index)
                return;
            chosen << *index;
            break;
        }
        if (chosen.isEmpty())
            return;
    } else if (X32::affectsHeadamps(address)) {
        for (const Strip& strip : prof.inputs()) {
            if (const std::optional<QString> index = X32::haIndex(strip))
                chosen << *index;
        }
    } else {
        return;
    }

    raiseHeadampMapGen();
    const double t = now();
    for (const QString& index : chosen) {
        box(index).setV(std::nullopt);
        // Echoes of the old index still in flight must not refill the map.
        haBlock().insert(index, t + 0.22);
    }
    // The 0.25 s delay must stay longer than the 0.22 s block above, or the fresh answers would be
    // held back with the stale echoes.
    later(0.25, [this, chosen] {
        if (link())
            link()->ask(chosen);
    });
}

// All follow-ups share one single-shot timer, which is set again on each call for the earliest one
// due. An action runs once and cannot be withdrawn, so it has to check for itself whether it still
// applies.
void MixerModel::later(double delay, std::function<void()> action)
{
    followUps_.emplace_back(now() + delay, std::move(action));
    if (!housekeeping_)
        return; // tests run the follow-ups themselves
    if (!followUpTimer_) {
        followUpTimer_ = new QTimer(this);
        followUpTimer_->setSingleShot(true);
        followUpTimer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(followUpTimer_, &QTimer::timeout, this, &MixerModel::runFollowUps);
    }
    double earliest = followUps_.front().first;
    for (const auto& f : followUps_)
        earliest = std::min(earliest, f.first);
    const double wait = std::max(0.0, earliest - now());
    // Rounding up keeps the timer from firing early: 0.2501 s becomes 251 ms.
    followUpTimer_->start(int(std::ceil(wait * 1000)));
}

void MixerModel::runFollowUps()
{
    // The 2 ms of slack let an action run even if the timer fires slightly before its time.
    const double t = now() + 0.002;
    // Due actions are moved out before any runs, because an action may call later() and grow
    // followUps_, which would invalidate the iterator.
    std::vector<std::function<void()>> due;
    for (auto it = followUps_.begin(); it != followUps_.end();) {
        if (it->first <= t) {
            due.push_back(std::move(it->second));
            it = followUps_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& action : due)
        action();
    // An action that called later() may have started the timer already; otherwise it is set here
    // for what remains.
    if (housekeeping_ && followUpTimer_ && !followUps_.empty() && !followUpTimer_->isActive()) {
        double earliest = followUps_.front().first;
        for (const auto& f : followUps_)
            earliest = std::min(earliest, f.first);
        followUpTimer_->start(int(std::ceil(std::max(0.0, earliest - now()) * 1000)));
    }
}
