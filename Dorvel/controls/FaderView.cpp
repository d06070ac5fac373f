/*
 * Paints a fader as a cached scale pixmap with the cap on top, and keeps a child meter laid over
 * it. Dragging, clicks and the wheel arrive through ValueDrag, which gets the address, the travel
 * and the wheel step from the overrides here. Size, meter strip and cap look all feed one
 * geometry; when it changes, the meter is placed again and the next paint redraws the scale. The
 * setters return early on an unchanged value, so repeated calls cost no repaint.
 */
#include "controls/FaderView.h"

#include "console/Law.h"
#include "controls/CapArt.h"
#include "controls/ControlDefaults.h"
#include "controls/FaderGeometryAudit.h"
#include "controls/FaderScale.h"
#include "controls/meters/StripMeterView.h"
#include "model/MixerModel.h"

#include <QPainter>

FaderView::FaderView(MixerModel& model, QWidget* parent)
    : ValueDrag(model, Feel { .reset = Law::faderValue(0), .wheel = ScrollCatcher::Mode::juce }, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Whether the meter has one bar or two depends on the console family.
    connect(&model, &MixerModel::profileChanged, this, &FaderView::placeMeter);
    connect(&ControlDefaults::shared(), &ControlDefaults::capStyleChanged, this, &FaderView::recordGeometry);
}

void FaderView::setAddress(std::optional<QString> address)
{
    if (address_ == address)
        return;
    // Ends a running drag while address_ still names the old cell, so that the drag cannot carry
    // on into the new one.
    dragEnded();
    address_ = std::move(address);
    update();
}

void FaderView::setMeter(std::optional<Strip> strip)
{
    if (meter_ == strip)
        return;
    meter_ = strip;
    placeMeter();
    update();
}

void FaderView::placeMeter()
{
    if (!meter_) {
        // The QPointer turns null by itself here, so a later strip builds a fresh view.
        delete meterView_;
        return;
    }
    const MixerModel* m = model();
    const bool stereo = m && Meters::stereo(m->profile(), *meter_);
    const StripMeterView::Geo g = StripMeterView::Geo::of(geo());
    if (!meterView_) {
        meterView_ = new StripMeterView(*meter_, stereo, g, this);
        meterView_->show();
    } else {
        meterView_->configure(*meter_, stereo, g);
    }
    meterView_->move(0, 0);
}

void FaderView::resizeEvent(QResizeEvent* event)
{
    ValueDrag::resizeEvent(event);
    placeMeter();
    recordGeometry();
}

void FaderView::showEvent(QShowEvent* event)
{
    ValueDrag::showEvent(event);
    recordGeometry();
}

void FaderView::recordGeometry()
{
    // Switched off (normal use) this is the flag test alone.
    if (!FaderGeometryAudit::enabled())
        return;
    const MixerModel* m = model();
    if (!m)
        return;
    FaderGeometryAudit::record(m->profile().model, meter_ ? std::optional(meter_->base()) : std::nullopt, geo());
}

void FaderView::setTint(std::optional<QColor> tint)
{
    if (tint_ == tint)
        return;
    tint_ = tint;
    update();
}

void FaderView::setSwitchedOff(bool off)
{
    if (switchedOff_ == off)
        return;
    switchedOff_ = off;
    update();
}

FaderView::Geo FaderView::geo() const
{
    return Geo::make(QSizeF(size()), meter_.has_value());
}

QRectF FaderView::capFrame(const Geo& g, const CapStyle::Meta& cap, double value)
{
    // Shifts the cap so that its grip line, not its middle, sits at the value: a line centred at
    // 0.6 of the cap's height lifts the cap by 0.1 capH.
    const double centreY = g.y(value) + (0.5 - (cap.lineTop + cap.lineBottom) / 2) * g.capH;
    return QRectF(g.trackX - g.capW / 2, centreY - g.capH / 2, g.capW, g.capH);
}

double FaderView::current() const
{
    return address_ ? valueOf(*address_) : 0.0;
}

void FaderView::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    const CapStyle style = CapStyle::current();
    const CapStyle::Meta cap = style.meta();
    const Geo g = Geo::make(QSizeF(size()), meter_.has_value(), cap);
    const double value = current();
    // The first match wins: no address, then no value, then switched off.
    const double opacity = !address_ ? 0.3 : (!known(*address_) ? 0.45 : switchedOff_ ? 0.5 : 1.0);

    const qreal ratio = devicePixelRatioF();
    // The pixmap depends on geometry, meter and pixel ratio; value, tint and opacity are applied
    // afterwards, so a moving cap reuses it.
    if (!scaleGeo_ || *scaleGeo_ != g || scaleMeter_ != meter_.has_value() || scale_.devicePixelRatio() != ratio) {
        scale_ = QPixmap((QSizeF(size()) * ratio).toSize());
        scale_.setDevicePixelRatio(ratio);
        scale_.fill(Qt::transparent);
        QPainter sp(&scale_);
        FaderScale::paint(sp, g, meter_.has_value());
        scaleGeo_ = g;
        scaleMeter_ = meter_.has_value();
    }

    // A new cap look moves the travel: the meter follows it.
    if (meterView_ && !(meterView_->geo() == StripMeterView::Geo::of(g)))
        QMetaObject::invokeMethod(this, &FaderView::placeMeter, Qt::QueuedConnection);

    QPainter p(this);
    p.setOpacity(opacity);
    p.drawPixmap(0, 0, scale_);
    CapArt::paint(p, capFrame(g, cap, value), style, tint_);
}

void FaderView::tapped(int clickCount)
{
    // The owner's callback may delete this fader; the base handler runs only if it is still alive.
    const QPointer<FaderView> self(this);
    if (onTap_)
        onTap_();
    if (self)
        ValueDrag::tapped(clickCount);
}

std::optional<double> FaderView::wheelStep(const QString&, double amount, bool isFine)
{
    // An amount of 1 moves the value by 0.15, or by 0.03 in the fine mode.
    return current() + amount * 0.15 * (isFine ? 0.2 : 1.0);
}
