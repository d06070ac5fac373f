#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class Clock;
class QGraphicsOpacityEffect;
class TaskTimer;

// How the AI panel moves: the fades of the venue row, the questionnaire and
// the greeting, and the scroll to the newest message. Everything happens at
// once unless `animate` is set (the shell sets it outside automated runs, so
// tests and screenshots see the end state). Reduce motion stops the fades
// only; the scroll still glides. Time comes from `clock` and frames from
// `timer` (tests drive both); the system clock and the event loop when none.
struct AIPanelMotion {
    bool animate = false;
    bool reduceMotion = false;
    const Clock* clock = nullptr;
    TaskTimer* timer = nullptr;

    bool fades() const { return animate && !reduceMotion; }
    const Clock& clockOrSystem() const;
    TaskTimer& timerOrQt() const;

    static constexpr double fadeSeconds = 0.18;
    static constexpr double scrollSeconds = 0.35;
    static constexpr double frameSeconds = 1.0 / 60.0;

    static double easeOut(double t);
    static double easeInOut(double t);
};

// One change over time on the motion's clock: `frame` gets the eased
// fraction, from 0 at the start to exactly 1 at the end, once at the start
// and then once a frame; `done` runs after the last frame. Starting again or
// stopping drops the run in flight (its `done` is not called). Frames that
// come after the tween is gone do nothing.
class AIPanelTween {
public:
    using Ease = double (*)(double);
    AIPanelTween() = default;
    ~AIPanelTween();
    AIPanelTween(const AIPanelTween&) = delete;
    AIPanelTween& operator=(const AIPanelTween&) = delete;

    void start(const AIPanelMotion& motion, double seconds, Ease ease, std::function<void(double)> frame,
               std::function<void()> done = {});
    void stop();
    bool running() const { return running_; }

private:
    void tick(uint64_t run);
    void scheduleFrame(uint64_t run);

    const Clock* clock_ = nullptr;
    TaskTimer* timer_ = nullptr;
    double startedAt_ = 0;
    double seconds_ = 0;
    Ease ease_ = nullptr;
    std::function<void(double)> frame_;
    std::function<void()> done_;
    bool running_ = false;
    uint64_t run_ = 0;
    // Shared with the scheduled frames, so a frame after destruction is a no-op.
    std::shared_ptr<AIPanelTween*> self_ = std::make_shared<AIPanelTween*>(this);
};

// Shows and hides one widget, with the panel's 0.18 s ease-out opacity fade
// when asked: a widget fading out stays in place until it is transparent,
// then hides. Asking for the state it is already heading to changes nothing,
// so a fade in flight is not cut short by a repeated refresh.
class AIPanelFade {
public:
    AIPanelFade() = default;
    explicit AIPanelFade(QWidget* widget) : widget_(widget) {}
    void bind(QWidget* widget) { widget_ = widget; }

    void setShown(bool shown, bool fade, const AIPanelMotion& motion);
    // The state it shows or is heading to.
    bool shown() const { return shown_; }
    // The opacity drawn now (1 when no fade runs).
    double opacity() const;
    bool fading() const { return tween_.running(); }

private:
    void setOpacity(double opacity);
    void finish();

    QPointer<QWidget> widget_;
    bool shown_ = true;
    bool known_ = false;
    AIPanelTween tween_;
};
