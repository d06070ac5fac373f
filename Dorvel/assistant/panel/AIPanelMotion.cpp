/*
 * Runs short timed changes for the AI panel on a replaceable clock and frame timer, and builds an
 * opacity fade on top of them. A tween draws its first frame inside start(), then each tick asks
 * the timer for the next until the fraction reaches 1. A run number, raised by each start and
 * stop, tells a late frame that its run is over. The fade feeds the fractions into an opacity
 * effect on the widget and settles its visibility in finish().
 */
#include "assistant/panel/AIPanelMotion.h"

#include "model/GuiTask.h"
#include "runtime/Clock.h"

#include <QGraphicsOpacityEffect>

#include <algorithm>
#include <utility>

const Clock& AIPanelMotion::clockOrSystem() const
{
    return clock ? *clock : SystemClock::shared();
}

TaskTimer& AIPanelMotion::timerOrQt() const
{
    return timer ? *timer : TaskTimer::qt();
}

double AIPanelMotion::easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

double AIPanelMotion::easeInOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The halves meet in the middle: at t = 0.5 the first would give 4 * 0.125 = 0.5 and the
    // second 1 - 1 / 2 = 0.5.
    return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) * (-2 * t + 2) / 2;
}

// ---- AIPanelTween -------------------------------------------------------------------

AIPanelTween::~AIPanelTween()
{
    *self_ = nullptr;
}

void AIPanelTween::start(const AIPanelMotion& motion, double seconds, Ease ease, std::function<void(double)> frame,
                         std::function<void()> done)
{
    const uint64_t run = ++run_;
    clock_ = &motion.clockOrSystem();
    timer_ = &motion.timerOrQt();
    startedAt_ = clock_->now();
    seconds_ = seconds;
    ease_ = ease;
    frame_ = std::move(frame);
    done_ = std::move(done);
    running_ = true;
    tick(run);
}

void AIPanelTween::stop()
{
    ++run_;
    running_ = false;
    frame_ = nullptr;
    done_ = nullptr;
}

void AIPanelTween::tick(uint64_t run)
{
    if (!running_ || run != run_)
        return;
    // A length of zero or less jumps to 1, so the first tick is also the last and `done` runs
    // before start() returns. At 1 the ease is skipped, so rounding in it can't leave the end
    // short.
    const double t = seconds_ > 0 ? std::clamp((clock_->now() - startedAt_) / seconds_, 0.0, 1.0) : 1.0;
    const double eased = t >= 1 ? 1.0 : (ease_ ? ease_(t) : t);
    // The frame may start another run or stop this one.
    std::function<void(double)> frame = frame_;
    if (frame)
        frame(eased);
    if (run != run_)
        return;
    if (t >= 1) {
        running_ = false;
        // The members are cleared before the call, so `done` may start another run and nothing
        // here overwrites it afterwards.
        std::function<void()> done = std::exchange(done_, nullptr);
        frame_ = nullptr;
        if (done)
            done();
        return;
    }
    scheduleFrame(run);
}

void AIPanelTween::scheduleFrame(uint64_t run)
{
    std::weak_ptr<AIPanelTween*> weak = self_;
    timer_->after(AIPanelMotion::frameSeconds, [weak, run] {
        const std::shared_ptr<AIPanelTween*> self = weak.lock();
        if (self && *self)
            (*self)->tick(run);
    });
}

// ---- AIPanelFade --------------------------------------------------------------------

double AIPanelFade::opacity() const
{
    if (!widget_)
        return 0;
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget_->graphicsEffect()))
        return effect->opacity();
    return 1;
}

void AIPanelFade::setOpacity(double opacity)
{
    if (!widget_)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget_->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget_);
        widget_->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void AIPanelFade::finish()
{
    if (!widget_)
        return;
    // The effect draws through an offscreen picture: only while fading.
    if (qobject_cast<QGraphicsOpacityEffect*>(widget_->graphicsEffect()))
        widget_->setGraphicsEffect(nullptr);
    widget_->setVisible(shown_);
}

void AIPanelFade::setShown(bool shown, bool fade, const AIPanelMotion& motion)
{
    if (!widget_)
        return;
    if (known_ && shown == shown_)
        return;
    // On the first call the widget's own visibility decides. Later a running tween counts as
    // shown, since a widget fading out is still visible.
    const bool wasShown = known_ ? shown_ || tween_.running() : !widget_->isHidden();
    known_ = true;
    shown_ = shown;
    if (!fade || !motion.fades() || (wasShown == shown && !tween_.running())) {
        tween_.stop();
        finish();
        return;
    }
    // Turning round halfway goes on from the opacity drawn now: a fade out caught at 0.4 runs from
    // 0.4 to 1, without a jump.
    const double from = wasShown ? opacity() : 0.0;
    const double to = shown ? 1.0 : 0.0;
    setOpacity(from);
    widget_->setVisible(true);
    tween_.start(motion, AIPanelMotion::fadeSeconds, &AIPanelMotion::easeOut,
                 [this, from, to](double f) { setOpacity(from + (to - from) * f); }, [this] { finish(); });
}
