/*
 * Base for controls that show and edit model values by mouse and wheel. Mouse events are sorted
 * into taps and drags and passed to virtual hooks, which do nothing by default. Drag values go
 * through writeDrag(), which limits the rate, then flushDrag() and writeNow(), which clamps and
 * sends them; beginGesture() and endGesture() bracket such a run in the model's manual edit log.
 * Painting gathers the addresses it reads, so that event() can add the unconfirmed mark
 * afterwards.
 */
#include "controls/ValueControl.h"

#include "controls/EditRefusalTip.h"
#include "controls/UnconfirmedMark.h"
#include "model/MixerModel.h"

#include <QPainter>

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

ValueControl::ValueControl(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), tracker_(this, [this] { update(); })
{
    pace_.setSingleShot(true);
    connect(&pace_, &QTimer::timeout, this, &ValueControl::flushDrag);
}

ValueControl::~ValueControl()
{
    // Sends a value still waiting and takes the gesture out of the log, so that neither is left
    // behind by a control destroyed in mid-drag.
    endGesture();
}

MixerModel* ValueControl::model() const
{
    return model_.data();
}

bool ValueControl::fine(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::AltModifier | Qt::ShiftModifier);
}

// Gives 0 when the model is gone, the cell has no value or the value does not read as a float;
// known() is the separate question to ask of the model. The address is noted for the late check in
// event().
double ValueControl::valueOf(const QString& address) const
{
    if (!model_)
        return 0;
    shown_.insert(address);
    const ParamBox::Value& v = model_->box(address).v();
    if (!v)
        return 0;
    const std::optional<float> f = v->asFloat();
    return f ? double(*f) : 0.0;
}

bool ValueControl::known(const QString& address) const
{
    if (model_)
        shown_.insert(address);
    return model_ && model_->known(address);
}

bool ValueControl::event(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return QWidget::event(event);
    // Emptied before the paint handler runs, so that the set holds just the cells read for this
    // picture.
    shown_.clear();
    const bool handled = QWidget::event(event);
    if (!model_)
        return handled;
    // The control's own paint read the cells inside its observation scope,
    // so a change of their late flag wakes it like a change of value.
    for (const QString& address : std::as_const(shown_)) {
        const ParamBox* cell = model_->existingBox(address);
        if (cell && cell->peekLate()) {
            // Opened after the control's own paint handler has returned, so the mark lies on top
            // of the face. One late cell is enough for it.
            QPainter p(this);
            UnconfirmedMark::paint(p, QRectF(rect()));
            break;
        }
    }
    return handled;
}

// Does nothing while a gesture is already open, so it may be called on every step of a drag; the
// first address names the gesture.
void ValueControl::beginGesture(const QString& address)
{
    if (!model_ || !gesture_.isEmpty())
        return;
    gesture_ = QStringLiteral("mouse:") + address;
    // With no earlier write on record, the first value of the gesture goes out at once.
    lastWrite_.reset();
    model_->manualEdits().begin(gesture_);
}

void ValueControl::endGesture()
{
    // The last value is written while the gesture is still in the log, so it belongs to that
    // gesture.
    flushDrag();
    if (gesture_.isEmpty())
        return;
    const QString name = std::exchange(gesture_, QString());
    if (!model_)
        return;
    ManualEditLog& log = model_->manualEdits();
    log.gestures.remove(name);
    // Other gestures may still be open in the log; it is finished only when the last one has gone.
    if (log.gestures.isEmpty())
        log.finish();
}

// Keeps only the newest value for an address. It is written at once if writeInterval has passed
// since the last write, otherwise when the timer fires, so the final position is not lost when the
// pointer stops.
void ValueControl::writeDrag(const QString& address, double value)
{
    // A waiting value for another address is sent first, since the single slot would otherwise
    // lose it.
    if (pending_ && pending_->address != address)
        flushDrag();
    pending_ = Pending { address, value };
    if (!model_)
        return;
    const double now = model_->now();
    // A clock that has gone backwards also counts as due; otherwise the wait could be far longer
    // than the interval.
    if (!lastWrite_ || now - *lastWrite_ >= writeInterval || now < *lastWrite_) {
        flushDrag();
        return;
    }
    // A running timer is left alone: restarting it on each move would keep putting the write off.
    // The remaining seconds are rounded up to whole milliseconds, 0.0123 to 13.
    if (!pace_.isActive())
        pace_.start(std::max(1, int(std::ceil((*lastWrite_ + writeInterval - now) * 1000))));
}

void ValueControl::flushDrag()
{
    pace_.stop();
    if (!pending_)
        return;
    const Pending p = *std::exchange(pending_, std::nullopt);
    writeNow(p.address, p.value);
    if (model_)
        lastWrite_ = model_->now();
}

void ValueControl::writeNow(const QString& address, double value)
{
    // NaN would pass both comparisons of the clamp below and reach the model.
    if (!model_ || std::isnan(value))
        return;
    const double clamped = value <= 0 ? 0.0 : (value > 1 ? 1.0 : value);
    if (!model_->manualWrite(address, OSC::Arg::f(float(clamped))))
        tellRefusal();
}

bool ValueControl::tellRefusal()
{
    if (!model_ || !EditRefusalTip::tell(this, *model_))
        return false;
    // Remembered until the release, where the reason is shown again.
    refused_ = true;
    return true;
}

bool ValueControl::acceptsPress(const QPointF&) const
{
    return true;
}

void ValueControl::dragChanged(const QPointF&, Qt::KeyboardModifiers) {}

void ValueControl::dragEnded() {}

void ValueControl::tapped(int) {}

bool ValueControl::wheelTurned(const ScrollCatcher::Event&, Qt::KeyboardModifiers)
{
    return false;
}

// Starts every press as a possible tap; only movement turns it into a drag. An ignored press goes
// on to the parent widget.
void ValueControl::press(QMouseEvent* event, int clicks)
{
    if (event->button() != Qt::LeftButton || !acceptsPress(event->position())) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragging_ = false;
    refused_ = false;
    clicks_ = clicks;
    pressPos_ = event->position();
    event->accept();
}

void ValueControl::mousePressEvent(QMouseEvent* event)
{
    press(event, 1);
}

void ValueControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so a double click without movement calls
    // tapped(1) and then tapped(2).
    press(event, 2);
}

void ValueControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const QPointF translation = event->position() - pressPos_;
    // Less than one pixel of movement is still a tap. Once a drag has begun, moves back to the
    // starting point are reported too, as the translation is measured from the press and not from
    // the previous move.
    if (!dragging_ && std::hypot(translation.x(), translation.y()) < 1)
        return;
    dragging_ = true;
    dragChanged(translation, event->modifiers());
}

void ValueControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = false;
    if (std::exchange(dragging_, false)) {
        // Runs before refused_ is read, so a refusal met while ending the drag is counted as well.
        dragEnded();
        // The reason shown while the drag was refused closes with the
        // release (and with the pointer leaving the control): it is put up
        // again for the user to read.
        if (std::exchange(refused_, false) && model_)
            EditRefusalTip::tellAfterRelease(this, *model_);
    } else {
        tapped(clicks_);
    }
}

void ValueControl::wheelEvent(QWheelEvent* event)
{
    if (wheelTurned(ScrollCatcher::from(*event), event->modifiers()))
        event->accept();
    else
        event->ignore();
}

void ValueControl::hideEvent(QHideEvent* event)
{
    // A control hidden in mid-drag may not get its release, so the gesture is closed here; with
    // none open and nothing waiting, this changes nothing.
    endGesture();
    QWidget::hideEvent(event);
}
