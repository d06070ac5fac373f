/*
 * Draws a vertical fader for one parameter and turns drags, double clicks and wheel steps into
 * values from 0 to 1. The cap's size comes first: the travel, the cap's frame and, except on cream
 * faces, the width of the view follow from it. A fixed value freezes the slider, which then shows
 * that value and turns down presses and wheel steps.
 */
#include "rack/RackSlider.h"

#include "controls/CapArt.h"
#include "controls/CapStyle.h"
#include "rack/CreamCap.h"
#include "rack/FXPart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

RackSlider::RackSlider(MixerModel& m, QString address, FXParam param, Options options, QWidget* parent)
    : ValueControl(m, parent), address_(std::move(address)), param_(std::move(param)), options_(std::move(options))
{
    catchWheel();
    setAttribute(Qt::WA_TranslucentBackground);
    if (frozen())
        setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
}

double RackSlider::value() const
{
    return options_.fixed ? *options_.fixed : valueOf(address_);
}

QSizeF RackSlider::capSize() const
{
    const double k = options_.k;
    // The same checks in the same order as in capLook, so the size fits the look that is painted.
    // A part picture that fails to load falls through to the drawn caps.
    if (!options_.art && options_.capSprite) {
        const QImage image = FXPart::image(*options_.capSprite);
        if (!image.isNull())
            return QSizeF(k * image.width(), k * image.height());
    }
    if (options_.cream)
        return QSizeF(47 * k, 18 * k);
    // A length of 100 gives a cap 16 high and 30.4 wide, which leaves 84 points of travel.
    const double h = std::max(0.16 * options_.length, 10.0);
    return QSizeF(1.9 * h, h);
}

double RackSlider::travel() const
{
    // A face drawn smaller than its cap leaves no travel: keep one point so
    // a drag never divides by zero or runs backwards.
    return std::max(options_.length - capSize().height(), 1.0);
}

double RackSlider::frameWidth() const
{
    return options_.cream ? 49 * options_.k : capSize().width();
}

QSize RackSlider::sizeHint() const
{
    return QSize(int(std::ceil(frameWidth())), int(std::ceil(options_.length)));
}

QRectF RackSlider::capRect(double v) const
{
    const QSizeF cap = capSize();
    const double cx = frameWidth() / 2;
    // Screen y grows downwards, so 1 puts the cap at the top and 0 at the bottom. With length 100
    // and a cap of 16, a value of 0.5 gives 8 + 42 = 50, the middle.
    const double cy = cap.height() / 2 + (1 - v) * (options_.length - cap.height());
    return QRectF(cx - cap.width() / 2, cy - cap.height() / 2, cap.width(), cap.height());
}

QString RackSlider::capLook() const
{
    if (!options_.art && options_.capSprite && !FXPart::image(*options_.capSprite).isNull())
        return QStringLiteral("sprite");
    if (!options_.cream)
        return QStringLiteral("fader");
    if (options_.art)
        return QStringLiteral("cream");
    return FXPart::image(QStringLiteral("img321")).isNull() ? QStringLiteral("cream") : QStringLiteral("img321");
}

void RackSlider::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    const double v = value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double k = options_.k;
    const double w = frameWidth();
    const QSizeF cap = capSize();
    if (drawsTrack()) {
        const double tw = options_.cream ? 5 * k : std::max(0.22 * cap.height(), 2.0);
        const double th = options_.cream ? 106 * k : options_.length;
        const QRectF track(w / 2 - tw / 2, options_.length / 2 - th / 2, tw, th);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, options_.cream ? 0.92f : 0.55f));
        p.drawRoundedRect(track, tw / 2, tw / 2);
    }
    // A value that is not finite would give a frame with no place, so the cap rests at the bottom
    // instead.
    const QRectF capFrame = capRect(std::isfinite(v) ? v : 0.0);
    const QString look = capLook();
    if (look == QLatin1String("sprite"))
        p.drawImage(capFrame, FXPart::image(*options_.capSprite));
    else if (look == QLatin1String("fader"))
        CapArt::paint(p, capFrame, CapStyle::current(), std::nullopt);
    else if (look == QLatin1String("img321"))
        p.drawImage(capFrame, FXPart::image(QStringLiteral("img321")));
    else
        CreamCap::paint(p, capFrame);
}

bool RackSlider::acceptsPress(const QPointF&) const
{
    return !frozen();
}

void RackSlider::dragChanged(const QPointF& translation, Qt::KeyboardModifiers)
{
    // The first movement opens the gesture and keeps the value it began with. Later movements are
    // measured from that start, not from the last value written.
    if (!start_) {
        beginGesture(address_);
        start_ = value();
    }
    // Moving up makes y negative, so the minus raises the value: from 0.5, 21 points up over a
    // travel of 84 gives 0.75.
    writeDrag(address_, std::clamp(*start_ - translation.y() / travel(), 0.0, 1.0));
}

void RackSlider::dragEnded()
{
    endGesture();
    // Without this the next drag would start from the old value and open no gesture.
    start_.reset();
}

void RackSlider::tapped(int clickCount)
{
    if (clickCount >= 2)
        writeNow(address_, 0.5);
}

bool RackSlider::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    if (frozen())
        return false;
    const std::optional<double> delta = wheel_.convert(event);
    if (!delta || *delta == 0)
        return true;
    const double now = valueOf(address_);
    // A delta of 40 moves the value by 0.1, or by 0.02 in fine mode.
    writeNow(address_, std::clamp(now + *delta / 400 * (fine(modifiers) ? 0.2 : 1.0), 0.0, 1.0));
    return true;
}
