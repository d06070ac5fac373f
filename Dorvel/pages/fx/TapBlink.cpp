/*
 * Blinks a painted key face from a period and an anchor on a shared clock. Two static functions
 * work out the state and the next edge from the time alone, so a late timer shot causes no drift.
 * Every change of blink, visibility or window exposure goes through restart(), which stops the
 * timer and either rests the lamp or enters the tick() cycle, where each tick arms the next one.
 */
#include "pages/fx/TapBlink.h"

#include "pages/fx/FXTap.h"

#include <QEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

bool tapLitWhenIdle()
{
    // Read once per process; setting the variable later has no effect.
    static const bool lit = qEnvironmentVariableIsSet("DORVEL_TAPLIT");
    return lit;
}

double tapLitSpan(double period)
{
    return std::min(period * 0.5, 0.12);
}

// The start of the period that holds `now` (an anchor in the future counts as now).
double tapPhase(double now, double period, double anchor)
{
    const double start = anchor > 0 && anchor <= now ? anchor : now;
    return std::fmod(now - start, period);
}

} // namespace

TapBlink::TapBlink(LitKey::Face face, QWidget* parent) : QWidget(parent), face_(std::move(face))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TapBlink::tick);
    lit_ = tapLitWhenIdle();
}

bool TapBlink::assumeVisible()
{
    static const bool assume = qEnvironmentVariableIsSet("DORVEL_SNAPSHOT");
    return assume;
}

bool TapBlink::litAt(double now, double period, double anchor)
{
    // Written as a negation so that NaN is turned away along with zero and negative periods.
    if (!(period > 0))
        return false;
    return tapPhase(now, period, anchor) < tapLitSpan(period);
}

double TapBlink::nextEdge(double now, double period, double anchor)
{
    const double phase = tapPhase(now, period, anchor);
    const double span = tapLitSpan(period);
    // With period 0.5, anchor 10 and now 11.2 the phase is 0.2, past the lit span of 0.12, so the
    // next edge is 0.3 later, at 11.5.
    return phase < span ? now + (span - phase) : now + (period - phase);
}

void TapBlink::setBlink(double period, double anchor)
{
    if (period == period_ && anchor == anchor_)
        return;
    period_ = period;
    anchor_ = anchor;
    restart();
}

void TapBlink::restart()
{
    timer_.stop();
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
    // The native window can appear late or change, so the event filter moves to the current one.
    if (handle != watched_) {
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    const bool visible = isVisible() && (assumeVisible() || (handle && handle->isExposed()));
    if (!visible || !(period_ > 0)) {
        setLit(tapLitWhenIdle());
        return;
    }
    tick();
}

void TapBlink::tick()
{
    const double now = TapClock::shared().now();
    setLit(litAt(now, period_, anchor_));
    const double wait = nextEdge(now, period_, anchor_) - now;
    // Rounded up so that the shot does not fall just short of the edge, and at least 1 ms so that
    // the timer cannot spin.
    timer_.start(std::max(1, int(std::ceil(wait * 1000))));
}

void TapBlink::setLit(bool lit)
{
    if (lit_ == lit)
        return;
    lit_ = lit;
    update();
}

void TapBlink::paintEvent(QPaintEvent*)
{
    // The idle state may be lit even without a period, so the period is tested here as well.
    if (!lit_ || !(period_ > 0))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    face_.paint(p, QRectF(rect()));
}

void TapBlink::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    restart();
}

void TapBlink::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    restart();
}

bool TapBlink::eventFilter(QObject* watched, QEvent* event)
{
    // Queued, so the window handles its own expose event before the filter is moved or the blink
    // restarted.
    if (watched == watched_ && event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &TapBlink::restart, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
