#include "controls/FaderView.h"

#include "console/Law.h"
#include "controls/CapArt.h"
#include "controls/ControlDefaults.h"
#include "controls/FaderGeometryAudit.h"
#include "controls/FaderScale.h"
#include "controls/meters/StripMeterView.h"
#include "model/MixerModel.h"

#include <QPainter>

FaderView::FaderView(MixerModel& model, QWidget* parent) : ValueControl(model, parent)
{
    catchWheel();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Whether the meter has one bar or two depends on the console family.
    connect(&model, &MixerModel::profileChanged, this, &FaderView::placeMeter);
    connect(&ControlDefaults::shared(), &ControlDefaults::capStyleChanged, this, &FaderView::recordGeometry);
}

void FaderView::setAddress(std::optional<QString> address)
{
    if (address_ == address)
        return;
    endGesture();
    anchor_.reset();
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
    ValueControl::resizeEvent(event);
    placeMeter();
    recordGeometry();
}

void FaderView::showEvent(QShowEvent* event)
{
    ValueControl::showEvent(event);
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

FaderView::Geo FaderView::geo() const
{
    return Geo::make(QSizeF(size()), meter_.has_value());
}

QRectF FaderView::capFrame(const Geo& g, const CapStyle::Meta& cap, double value)
{
    const double centreY = g.y(value) + (0.5 - (cap.lineTop + cap.lineBottom) / 2) * g.capH;
    return QRectF(g.trackX - g.capW / 2, centreY - g.capH / 2, g.capW, g.capH);
}

double FaderView::dragValue(double anchorValue, double translation, bool fine, double travel)
{
    const double k = fine ? 0.2 : 1.0;
    return anchorValue - k * translation / travel;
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
    const double opacity = !address_ ? 0.3 : (known(*address_) ? 1.0 : 0.45);

    const qreal ratio = devicePixelRatioF();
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

void FaderView::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    if (!address_)
        return;
    const bool f = fine(modifiers);
    if (!anchor_) {
        // Counted from the press, so the cap follows the pointer exactly
        // however far the first movement reaches.
        beginGesture(*address_);
        anchor_ = Anchor { current(), 0, f };
    } else if (anchor_->fine != f) {
        // The cap continues from where it is, at the new rate.
        flushDrag();
        anchor_ = Anchor { current(), translation.y(), f };
    }
    const double travel = geo().travel;
    writeDrag(*address_, dragValue(anchor_->value, translation.y() - anchor_->start, f, travel));
}

void FaderView::dragEnded()
{
    endGesture();
    anchor_.reset();
}

void FaderView::tapped(int clickCount)
{
    const QPointer<FaderView> self(this);
    if (onTap_)
        onTap_();
    if (self && clickCount >= 2 && address_)
        writeNow(*address_, Law::faderValue(0));
}

bool FaderView::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    const std::optional<double> d = wheel_.convert(event, FaderScrollDirection::reversed());
    if (d && address_)
        writeNow(*address_, current() + *d * 0.15 * (fine(modifiers) ? 0.2 : 1.0));
    return true;
}
