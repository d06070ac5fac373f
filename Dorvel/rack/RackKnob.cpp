/*
 * Shows one parameter as a turning knob and turns drags and wheel movement into writes. Drawing
 * and input both work on the normalised position from current(), which comes from the fixed value
 * or from the model. Written positions go through put(), which clamps them and chooses between an
 * index write for lists and a value write for the rest. A fixed value switches all input off.
 */
#include "rack/RackKnob.h"

#include "model/MixerModel.h"
#include "rack/KnobStrip.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

RackKnob::RackKnob(MixerModel& m, QString address, FXParam param, Options options, QWidget* parent)
    : ValueDrag(m, Feel { .fine = 0.15, .wheel = ScrollCatcher::Mode::plain }, parent), address_(std::move(address)),
      param_(std::move(param)), options_(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (frozen())
        setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
}

QSize RackKnob::sizeHint() const
{
    return QSize(int(std::ceil(options_.size.width())), int(std::ceil(options_.size.height())));
}

int RackKnob::span() const
{
    // Never below 1, so positions can be divided by it even for an empty list. Five items give 4
    // steps, and item 2 sits at 0.5.
    const int items = param_.items ? int(param_.items->size()) : 0;
    return std::max(items, 2) - 1;
}

int RackKnob::listValue() const
{
    MixerModel* mm = model();
    if (!mm || !mm->known(address_))
        return 0;
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow. A value that is
    // no integer counts as item 0.
    const ParamBox::Value& v = mm->box(address_).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    return n ? int(std::clamp<int64_t>(*n, -1000000, 1000000)) : 0;
}

double RackKnob::current() const
{
    if (options_.fixed) {
        // A fixed list value is an item index: 3 among 7 items gives 3 / 6 = 0.5. Other fixed
        // values pass through unchecked, so the drawing helpers test for finite numbers
        // themselves.
        if (param_.isList())
            return std::isfinite(*options_.fixed) ? std::round(*options_.fixed) / span() : 0.0;
        return *options_.fixed;
    }
    if (param_.isList())
        return double(listValue()) / span();
    return valueOf(address_);
}

void RackKnob::put(double v)
{
    // NaN has to be stopped here, because clamp would let it through to the integer cast below.
    MixerModel* mm = model();
    if (!mm || std::isnan(v))
        return;
    v = std::clamp(v, 0.0, 1.0);
    if (param_.isList()) {
        // Snaps to the nearest item: with five items, 0.6 × 4 = 2.4 writes index 2.
        const int index = int(std::round(v * span()));
        if (!mm->programmaticWrite(address_, OSC::Arg::i(index)))
            tellRefusal();
        return;
    }
    if (gestureOpen())
        writeDrag(address_, v);
    else
        writeNow(address_, v);
}

int RackKnob::frameIndex(int frames) const
{
    if (frames <= 0)
        return -1;
    const double c = current();
    // Half way among 31 frames is frame 15. The clamp comes before the cast because current() may
    // lie outside 0…1.
    const double n = std::isfinite(c) ? std::round(c * (frames - 1)) : 0.0;
    return int(std::clamp(n, 0.0, double(frames - 1)));
}

double RackKnob::artRotation() const
{
    const double c = current();
    // The sweep runs from −135 to 135 degrees. At 0.75 with a cap drawn at 30 degrees the turn is
    // 202.5 − 135 − 30 = 37.5.
    return (std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 0.0) * 270 - 135 - options_.artAngle;
}

bool RackKnob::acceptsPress(const QPointF& pos) const
{
    if (frozen())
        return false;
    // Only the inscribed circle takes a press; the corners of the widget do not.
    const QPointF d = pos - QRectF(rect()).center();
    const double r = std::min(width(), height()) / 2.0;
    return std::hypot(d.x(), d.y()) <= r;
}

bool RackKnob::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    return !frozen() && ValueDrag::wheelTurned(event, modifiers);
}

std::optional<double> RackKnob::wheelStep(const QString&, double amount, bool isFine)
{
    if (amount == 0)
        return std::nullopt;
    if (!param_.isList())
        return current() + amount / 400 * (isFine ? 0.2 : 1.0);
    // A list steps one item for every 8 points gathered.
    scrollAcc_ += amount;
    // Small amounts gather over several calls: 3, 3 and 3 make 9, which moves one item and drops
    // the rest. One large amount also moves a single item.
    if (std::abs(scrollAcc_) < 8)
        return std::nullopt;
    const int next = std::clamp(listValue() + (scrollAcc_ > 0 ? 1 : -1), 0, span());
    scrollAcc_ = 0;
    return double(next) / span();
}

void RackKnob::paintEvent(QPaintEvent*)
{
    // Opened before the first model read, so the reads that follow are observed.
    ObservationScope scope(tracker());
    const bool received = frozen() || known(address_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(QPointF(0, 0), options_.size);

    if (!options_.art.isNull()) {
        const QImage* sprite = &options_.art;
        if (!received) {
            // Darkened, not faded: the cap stays opaque over the art.
            if (dimmedArt_.isNull()) {
                // Built once and kept, as the art stays the same after construction. SourceAtop
                // leaves the alpha alone, so transparent parts stay transparent.
                dimmedArt_ = options_.art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QPainter d(&dimmedArt_);
                d.setCompositionMode(QPainter::CompositionMode_SourceAtop);
                d.fillRect(dimmedArt_.rect(), QColor::fromRgbF(0, 0, 0, 0.45f));
            }
            sprite = &dimmedArt_;
        }
        QPainterPath circle;
        circle.addEllipse(frame);
        p.setClipPath(circle);
        // Moves the origin to the centre, so the cap turns in place. The clip was set before the
        // turn and does not rotate with it.
        p.translate(frame.center());
        p.rotate(artRotation());
        p.translate(-frame.center());
        p.drawImage(frame, *sprite);
        return;
    }

    const std::vector<QImage> frames = KnobStrip::frames(options_.strip);
    const int index = frameIndex(int(frames.size()));
    if (index < 0)
        return;
    p.setOpacity(received ? 1.0 : 0.5);
    if (KnobStrip::opaque().contains(options_.strip)) {
        // Pictures of an opaque strip have no transparent corners to rely on, so a circle 3%
        // inside the frame cuts them off: 1.2 points at a width of 40.
        const double inset = 0.03 * frame.width();
        QPainterPath circle;
        circle.addEllipse(frame.adjusted(inset, inset, -inset, -inset));
        p.setClipPath(circle);
    } else {
        p.setClipRect(frame);
    }
    p.drawImage(frame, frames[size_t(index)]);
}
