/*
 * Runs an action once the left button has been held for a set time, with a ring that fills
 * meanwhile and drains after an early release. A press goes to begin, which starts the timer; it
 * ends in complete when the time is up, or in cancel on release, movement, lost focus, hiding or
 * disabling. Scheduled completions are not withdrawn, so a press counter tells stale ones apart. A
 * separate chain of frame callbacks repaints while the ring moves, and each paint works out its
 * length from the clock.
 */
#include "controls/HoldButton.h"

#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/GuiTask.h"
#include "runtime/Clock.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal holdHeight = 22;
constexpr qreal holdInset = 8;
constexpr qreal holdFontSize = 11;
constexpr double holdFrameSeconds = 1.0 / 60.0;

QFont holdFont()
{
    return FaceText::font(holdFontSize, QFont::DemiBold);
}

QString keepPressingText()
{
    return L10n::text("계속 누르기…");
}

// The capsule's outline from the middle of its top edge, clockwise, so the
// ring grows from the top like a clock hand.
QPainterPath holdCapsule(const QRectF& r)
{
    const qreal radius = r.height() / 2;
    QPainterPath path;
    path.moveTo(r.center().x(), r.top());
    path.lineTo(r.right() - radius, r.top());
    // Angles run counter-clockwise from three o'clock, so a sweep of -180 from 90 goes down the
    // right end; the left end climbs back from 270.
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -180);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 270, -180);
    path.closeSubpath();
    return path;
}

// The first `fraction` of the outline's length as an open polyline.
QPainterPath holdTrimmed(const QPainterPath& outline, double fraction)
{
    QPainterPath part;
    // Half the ring takes 80 segments; a very short piece still gets two.
    const int steps = std::max(2, int(std::ceil(160 * fraction)));
    part.moveTo(outline.pointAtPercent(0));
    for (int i = 1; i <= steps; ++i)
        part.lineTo(outline.pointAtPercent(std::min(1.0, fraction * i / steps)));
    return part;
}

} // namespace

HoldButton::HoldButton(QString title, double seconds, QColor tint, std::function<void()> action, QWidget* parent,
                       const Clock* clock, TaskTimer* timer)
    : QWidget(parent), title_(std::move(title)), seconds_(seconds), tint_(tint), action_(std::move(action)),
      clock_(clock ? clock : &SystemClock::shared()), timer_(timer ? timer : &TaskTimer::qt())
{
    // A click gives the button focus, so that losing it later reaches focusOutEvent and ends the
    // hold.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshTooltip();
}

void HoldButton::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    refreshTooltip();
    updateGeometry();
    update();
}

void HoldButton::refreshTooltip()
{
    setToolTip(L10n::text(QStringLiteral("{0} — 길게 누르기 ({1}초)"), title_, QString::number(seconds_, 'f', 1)));
}

double HoldButton::ringFraction() const
{
    const double now = clock_->now();
    // A hold time of zero or less shows a full ring instead of dividing by it.
    if (pressed_)
        return seconds_ > 0 ? std::clamp((now - pressedAt_) / seconds_, 0.0, 1.0) : 1.0;
    if (drainAt_ < 0)
        return 0;
    const double t = std::clamp((now - drainAt_) / drainSeconds, 0.0, 1.0);
    // Halfway through the drain eased is 0.75, so a quarter of drainFrom_ is left.
    const double eased = 1 - (1 - t) * (1 - t); // ease-out
    return drainFrom_ * (1 - eased);
}

QString HoldButton::label() const
{
    return pressed_ ? keepPressingText() : title_;
}

QSize HoldButton::sizeHint() const
{
    // Follows the label shown now, so a press and its end change the width and have to call
    // updateGeometry.
    const qreal w = FaceText::width(holdFont(), label()) + 2 * holdInset;
    return QSize(int(std::ceil(w)), int(holdHeight));
}

void HoldButton::begin(QPointF at)
{
    pressed_ = true;
    done_ = false;
    pressedAt_ = clock_->now();
    pressPos_ = at;
    drainAt_ = -1;
    // The callback keeps its own press number, so the timer of a cancelled press cannot complete a
    // newer one early.
    const uint64_t press = ++press_;
    QPointer<HoldButton> self(this);
    timer_->after(seconds_, [self, press] {
        if (self)
            self->complete(press);
    });
    scheduleFrame();
    updateGeometry();
    update();
}

void HoldButton::complete(uint64_t press)
{
    if (press != press_ || !pressed_ || done_)
        return;
    done_ = true;
    pressed_ = false;
    drainAt_ = -1; // the ring empties without animation after acting
    updateGeometry();
    update();
    // Comes last, with the state already at rest, because the action may delete the button or open
    // a nested event loop.
    if (action_)
        action_();
}

void HoldButton::cancel()
{
    // Does nothing once the hold has completed, so the release that follows starts no drain.
    if (!pressed_)
        return;
    // Must be read before pressed_ is cleared, since ringFraction then switches to the drain
    // formula.
    drainFrom_ = ringFraction();
    pressed_ = false;
    ++press_; // the scheduled completion no longer counts
    drainAt_ = clock_->now();
    scheduleFrame();
    updateGeometry();
    update();
}

void HoldButton::scheduleFrame()
{
    // One chain at a time: a press during a drain joins the frames already running.
    if (frameQueued_)
        return;
    frameQueued_ = true;
    QPointer<HoldButton> self(this);
    timer_->after(holdFrameSeconds, [self] {
        if (!self)
            return;
        self->frameQueued_ = false;
        // Repaints before deciding whether to go on, so the last frame shows the ring gone.
        self->update();
        const bool draining = self->drainAt_ >= 0 && self->clock_->now() - self->drainAt_ < drainSeconds;
        if (self->pressed_ || draining)
            self->scheduleFrame();
        else
            self->drainAt_ = -1;
    });
}

void HoldButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    begin(event->position());
}

void HoldButton::mouseMoveEvent(QMouseEvent* event)
{
    // Measured from the press point, not the previous position, so slow drift adds up.
    if (pressed_ && QLineF(pressPos_, event->position()).length() > slop)
        cancel();
    event->accept();
}

void HoldButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        cancel();
    event->accept();
}

void HoldButton::focusOutEvent(QFocusEvent* event)
{
    cancel();
    QWidget::focusOutEvent(event);
}

void HoldButton::hideEvent(QHideEvent* event)
{
    // A button that comes back starts at rest.
    cancel();
    // Discards the drain that cancel may have just started.
    drainAt_ = -1;
    QWidget::hideEvent(event);
}

void HoldButton::changeEvent(QEvent* event)
{
    // A disabled widget gets no mouse release, so the hold has to end here.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancel();
    QWidget::changeEvent(event);
}

bool HoldButton::event(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        refreshTooltip();
    return QWidget::event(event);
}

void HoldButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, width(), holdHeight);
    const QRectF capsule = box.translated(0, (height() - holdHeight) / 2);
    const qreal radius = capsule.height() / 2;

    QPainterPath body;
    body.addRoundedRect(capsule, radius, radius);
    p.fillPath(body, QColor::fromRgbF(1, 1, 1, 0.06f));

    const QRectF inner = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::edge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);

    const double fraction = ringFraction();
    if (fraction > 0) {
        // Kept a point inside the capsule so the 2-point ring is never clipped.
        const QPainterPath ring = holdTrimmed(holdCapsule(capsule.adjusted(1, 1, -1, -1)), fraction);
        QPen pen(tint_, 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawPath(ring);
    }

    p.setFont(holdFont());
    p.setPen(pressed_ ? tint_ : Theme::text);
    p.drawText(capsule.adjusted(holdInset, 0, -holdInset, 0), Qt::AlignCenter | Qt::TextSingleLine, label());
}
