#include "feedback/FeedbackCore.h"

#include "console/Human.h"
#include "console/Law.h"
#include "console/MixerProfile.h"
#include "feedback/FeedbackHost.h"
#include "runtime/Clock.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Period of the detection timer; a coarse timer keeps within 5 % (12.5 ms),
// inside the 50 ms tolerance the cycle allows.
constexpr int tickMs = 250;

} // namespace

FeedbackCore::FeedbackCore(const Clock* clock, QObject* parent)
    : QObject(parent)
    , clock_(clock ? clock : &SystemClock::shared())
    , wallBase_(QDateTime::currentDateTime())
    , clockBase_(clock_->now())
{
    detector_.prominence = sensitivity_;
}

FeedbackCore::~FeedbackCore()
{
    // The timer is our child and dies with us; the host's listener holds us
    // through a guarded pointer and turns into a no-op.
}

// ---- helpers -------------------------------------------------------------------

FeedbackHost* FeedbackCore::live() const
{
    if (!host_ || hostAlive_.expired())
        return nullptr;
    return host_;
}

FeedbackHost* FeedbackCore::host() const
{
    return live();
}

double FeedbackCore::now() const
{
    return clock_->now();
}

QDateTime FeedbackCore::calendarNow() const
{
    // Calendar time that follows the controller's clock, so a driven clock
    // drives the log's times too.
    const double dt = clock_->now() - clockBase_;
    if (!std::isfinite(dt) || std::fabs(dt) > 1e11)
        return wallBase_;
    return wallBase_.addMSecs(qint64(std::llround(dt * 1000.0)));
}

void FeedbackCore::note(const QString& text)
{
    // A repeat of either of the two newest lines is counted on that line,
    // which comes to the top: two notes that alternate (a refused tone and
    // its reason) stay two lines instead of filling the log.
    const size_t recent = std::min<size_t>(log_.size(), 2);
    const auto repeat = std::find_if(log_.begin(), log_.begin() + std::ptrdiff_t(recent),
                                     [&](const LogLine& line) { return line.text == text; });
    if (repeat != log_.begin() + std::ptrdiff_t(recent)) {
        repeat->count += 1;
        repeat->time = calendarNow();
        std::rotate(log_.begin(), repeat, repeat + 1);
    } else {
        log_.insert(log_.begin(), LogLine{QUuid::createUuid(), calendarNow(), text, 1});
        while (log_.size() > size_t(logLimit))
            log_.pop_back();
    }
    emit logChanged();
}

QString FeedbackCore::line(const QString& pattern, const QStringList& values)
{
    return Human::fill(pattern, values);
}

void FeedbackCore::setRtaReady(bool ready)
{
    if (rtaReady_ == ready)
        return;
    rtaReady_ = ready;
    emit rtaReadyChanged();
}

void FeedbackCore::setLastMiss(std::optional<QString> miss, Cause cause)
{
    lastMissCause_ = miss ? cause : Cause::other;
    if (lastMiss_ == miss)
        return;
    lastMiss_ = std::move(miss);
    emit lastMissChanged();
}

bool FeedbackCore::refuse(const QString& reason)
{
    setLastMiss(reason);
    note(reason);
    return false;
}

void FeedbackCore::removeSuspectsNear(double hz, double octaves)
{
    const auto before = suggestions_.size();
    std::erase_if(suggestions_, [&](const Suspect& s) {
        return std::fabs(std::log2(s.hz / hz)) < octaves;
    });
    if (suggestions_.size() != before)
        emit suggestionsChanged();
}

double FeedbackCore::effectiveStartCut() const
{
    // A new notch never goes deeper than the deepest cut allowed.
    return std::max(startCut_, maxCut_);
}

// ---- laws ------------------------------------------------------------------------

// The console's EQ laws, by the shared value laws; not-a-number never
// reaches the console as a deep cut or a boost.
double FeedbackCore::freqValue(double hz)
{
    if (!(hz > 0))
        return 0;
    return Law::unlog(hz, 20.0, 20000.0);
}

double FeedbackCore::gainValue(double dB)
{
    if (std::isnan(dB))
        return 0.5;
    return Law::unlin(dB, -15.0, 15.0);
}

double FeedbackCore::gainDB(double g)
{
    if (!(g > 0))
        return -15.0;
    return Law::lin(g, -15.0, 15.0);
}

double FeedbackCore::bandHz(double f)
{
    return Law::log(std::isnan(f) ? 0.0 : f, 20.0, 20000.0);
}

double FeedbackCore::bandQ(double q)
{
    return Law::log(std::isnan(q) ? 0.0 : q, 10.0, 0.3);
}

int FeedbackCore::semitone(double hz)
{
    const double s = 12.0 * std::log2(hz / 20.0);
    if (!std::isfinite(s))
        return s > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return int(std::clamp(std::round(s), -1.0e6, 1.0e6));
}

// ---- settings --------------------------------------------------------------------

void FeedbackCore::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    emit visibleChanged();
}

void FeedbackCore::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (enabled) {
        start();
    } else {
        stopTimer();
        // Nothing listens any more, so nothing can tell a suspect still
        // howling from one that has stopped: the alarms end with the
        // listening (the log keeps what was found).
        if (!suggestions_.empty()) {
            suggestions_.clear();
            emit suggestionsChanged();
        }
        setLastMiss(std::nullopt);
    }
    emit enabledChanged();
}

void FeedbackCore::setTarget(const Strip& target)
{
    if (target_ == target)
        return;
    target_ = target;
    retarget();
    emit targetChanged();
}

void FeedbackCore::setNotchBands(std::vector<int> bands)
{
    notchBands_ = std::move(bands);
    emit notchBandsChanged();
}

namespace {

// Out-of-range values are held to the range; not-a-number keeps the old value.
bool clampInto(double& slot, double value, double lo, double hi)
{
    if (std::isnan(value))
        return false;
    const double v = std::clamp(value, lo, hi);
    if (v == slot)
        return false;
    slot = v;
    return true;
}

} // namespace

void FeedbackCore::setStartCut(double dB)
{
    if (clampInto(startCut_, dB, startCutMin, startCutMax))
        emit settingsChanged();
}

void FeedbackCore::setStep(double dB)
{
    if (clampInto(step_, dB, stepMin, stepMax))
        emit settingsChanged();
}

void FeedbackCore::setMaxCut(double dB)
{
    if (clampInto(maxCut_, dB, maxCutMin, maxCutMax))
        emit settingsChanged();
}

void FeedbackCore::setSensitivity(float dB)
{
    double v = sensitivity_;
    const bool changed = clampInto(v, double(dB), sensitivityMin, sensitivityMax);
    sensitivity_ = float(v);
    detector_.prominence = sensitivity_;
    if (changed)
        emit settingsChanged();
}

void FeedbackCore::setLog(std::vector<LogLine> lines)
{
    if (lines.size() > size_t(logLimit))
        lines.resize(size_t(logLimit));
    log_ = std::move(lines);
    emit logChanged();
}

void FeedbackCore::setHost(FeedbackHost* host)
{
    host_ = host;
    hostAlive_ = host ? host->lifetime() : std::weak_ptr<const void>();
    if (!host)
        return;
    host->setRtaListener([self = QPointer<FeedbackCore>(this)] {
        if (self)
            self->rtaArrived();
    });
}

// ---- on, off, retarget --------------------------------------------------------------

void FeedbackCore::start()
{
    detector_.reset();
    detector_.prominence = sensitivity_;
    sourceSince_.reset();
    setRtaReady(false);
    if (auto* h = live())
        h->setRTASource(target_, true);
    adopt();
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setInterval(tickMs);
        timer_->setTimerType(Qt::CoarseTimer);
        connect(timer_, &QTimer::timeout, this, [this] { tick(now()); });
    }
    timer_->start();
    note(line(QStringLiteral("켜짐 · {0}"), { label(target_) }));
}

void FeedbackCore::stopTimer()
{
    if (timer_)
        timer_->stop();
    setRtaReady(false);
    note(QStringLiteral("꺼짐"));
}

void FeedbackCore::retarget()
{
    detector_.reset();
    const bool hadNotches = !notches_.empty();
    notches_.clear();
    if (hadNotches)
        emit notchesChanged();
    suggestions_.clear();
    emit suggestionsChanged();
    setLastMiss(std::nullopt);
    sourceSince_.reset();
    setRtaReady(false);
    if (enabled_) {
        if (auto* h = live())
            h->setRTASource(target_, true);
        adopt();
    }
}

// ---- small read-only operations ---------------------------------------------------

QString FeedbackCore::label(const Strip& strip) const
{
    if (strip.is(Strip::Kind::lr))
        return QStringLiteral("Main LR");
    if (strip.is(Strip::Kind::mono))
        return QStringLiteral("M/C");
    if (auto* h = live())
        return h->title(strip);
    return strip.label();
}

std::vector<Strip> FeedbackCore::targets() const
{
    if (auto* h = live())
        return h->profile().feedbackTargets();
    return MixerProfile::xr18().feedbackTargets();
}

std::map<int, double> FeedbackCore::geqCuts() const
{
    const auto it = geqCutsBy_.constFind(target_);
    return it == geqCutsBy_.constEnd() ? std::map<int, double>{} : it.value();
}

void FeedbackCore::rtaArrived()
{
    if (enabled_)
        tick(now());
}

void FeedbackCore::resetDetection()
{
    detector_.reset();
    lastRTA_ = 0;
    sourceSince_.reset();
    setRtaReady(false);
    suggestions_.clear();
    emit suggestionsChanged();
    cooldown_.clear();
}
