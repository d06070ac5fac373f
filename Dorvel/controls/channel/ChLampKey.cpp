/*
 * Base for the channel page's keys: the button paints nothing itself, and its lamp child draws
 * both face and label. Showing the key, or a change seen by the tracker, runs scheduleRefresh(),
 * which calls the subclass's refresh() in an observation scope. This constructor doesn't call it,
 * because refresh() is still pure virtual here; subclasses do so once their own fields are set.
 */
#include "controls/channel/ChLampKey.h"

#include "controls/channel/ChLamp.h"
#include "look/OKLab.h"
#include "model/MixerModel.h"

#include <QResizeEvent>

ChLampKey::ChLampKey(MixerModel* model, const QColor& color, double radius, bool circle, QSize hint, QWidget* parent)
    : QAbstractButton(parent)
    , model_(model)
    , lamp_(new ChLamp(false, color, radius, circle, this))
    , hint_(hint)
    , tracker_(this, [this] { scheduleRefresh(); })
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    resize(hint);
    lamp_->resize(hint);
}

QColor ChLampKey::ink(bool lit, const QColor& color)
{
    return lit ? OKLab::mix(color, Qt::black, 0.82) : ChLamp::offInk();
}

void ChLampKey::scheduleRefresh()
{
    ObservationScope scope(tracker_);
    refresh();
}

void ChLampKey::setInk(std::function<void(QPainter&, const QRectF&)> ink)
{
    lamp_->setInk(std::move(ink));
}

void ChLampKey::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    lamp_->setGeometry(rect());
}

void ChLampKey::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    scheduleRefresh();
}

ChSwitchState ChSwitchState::of(MixerModel& model, const QString& address)
{
    ChSwitchState s;
    s.known = model.known(address);
    // The value stays 0 when nothing is held or it is not an integer; other integers fold to 0 or
    // 1, so 5 gives 1.
    if (const std::optional<OSC::Arg>& v = model.box(address).v()) {
        if (const std::optional<int64_t> n = v->asInt())
            s.value = *n == 0 ? 0 : 1;
    }
    return s;
}
