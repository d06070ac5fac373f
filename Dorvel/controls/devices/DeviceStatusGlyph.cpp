/*
 * Draws a device picture with a status light and an optional caption, and animates the light
 * between states. The setters store the new value and request a repaint; setState also moves dot_
 * towards the state's colour, at once or through fade_. paintEvent hands the members to the static
 * paint(), which uses no widget state and so can draw the same glyph on another painter.
 */
#include "controls/devices/DeviceStatusGlyph.h"

#include "controls/ControlFonts.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

DeviceStatusGlyph::DeviceStatusGlyph(DeviceArtwork::Kind artwork, QString title, DeviceConnectionState state,
                                     bool showsTitle, double width, QWidget* parent)
    : QWidget(parent)
    , artwork_(artwork)
    , title_(std::move(title))
    , state_(state)
    , showsTitle_(showsTitle)
    , width_(width)
    , dot_(stateColour(state))
{
    // A picture only: nothing here for assistive technology to read.
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size is fixed here once, since width_ and showsTitle_ have no setters.
    setFixedSize(sizeHint());
    // Uses title_, because the title parameter has already been moved from.
    setObjectName(showsTitle ? QStringLiteral("caption-device ") + title_ : QString());
}

DeviceStatusGlyph::~DeviceStatusGlyph() = default;

// Rounded up so a fractional width is not cut: 40.2 plus 6 gives 47.
QSize DeviceStatusGlyph::sizeHint() const
{
    // The caption may run 3 points past the picture on either side.
    return QSize(int(std::ceil(width_ + 2 * captionOverhang)), int(showsTitle_ ? titledHeight : plainHeight));
}

void DeviceStatusGlyph::setArtwork(DeviceArtwork::Kind artwork)
{
    if (artwork_ == artwork)
        return;
    artwork_ = artwork;
    update();
}

void DeviceStatusGlyph::setTitle(const QString& title)
{
    if (title_ == title)
        return;
    // The object name carries the title, so it must follow the change when the caption is shown.
    title_ = title;
    if (showsTitle_)
        setObjectName(QStringLiteral("caption-device ") + title_);
    update();
}

bool DeviceStatusGlyph::fading() const
{
    return fade_ && fade_->state() == QAbstractAnimation::Running;
}

void DeviceStatusGlyph::setState(DeviceConnectionState state)
{
    if (state_ == state)
        return;
    state_ = state;
    const QColor target = stateColour(state);
    // A running fade must stop before the branch below, or its next step would overwrite the
    // colour set there.
    if (fade_)
        fade_->stop();
    // A hidden widget takes the final colour at once, as nobody would see the fade.
    if (reduceMotion_ || !isVisible()) {
        dot_ = target;
        update();
        return;
    }
    // The animation is created at the first fade and reused, so valueChanged is connected once.
    // The widget owns it as parent.
    if (!fade_) {
        fade_ = new QVariantAnimation(this);
        fade_->setDuration(fadeMs);
        fade_->setEasingCurve(QEasingCurve::OutCubic);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            dot_ = v.value<QColor>();
            update();
        });
    }
    // Starts from the colour now shown, so a state change in the middle of a fade goes on without
    // a jump.
    fade_->setStartValue(dot_);
    fade_->setEndValue(target);
    fade_->start();
    update();
}

QColor DeviceStatusGlyph::stateColour(DeviceConnectionState state)
{
    switch (state) {
    case DeviceConnectionState::off:
        return Theme::faint;
    case DeviceConnectionState::working:
    case DeviceConnectionState::warning:
        return Theme::solo;
    case DeviceConnectionState::connected:
        return Theme::on;
    case DeviceConnectionState::lost:
        return Theme::mute;
    }
    return Theme::faint;
}

double DeviceStatusGlyph::pictureOpacity(DeviceConnectionState state)
{
    return state == DeviceConnectionState::off ? 0.48 : 1.0;
}

QColor DeviceStatusGlyph::captionColour(DeviceConnectionState state)
{
    return state == DeviceConnectionState::off ? Theme::faint : Theme::text;
}

// The stack keeps its fixed height and is centred vertically in the frame: a frame 50 high with a
// title leaves 2 points above and below. The font supplies the family; its size and weight are
// replaced for the caption.
void DeviceStatusGlyph::paint(QPainter& p, const QRectF& frame, DeviceArtwork::Kind artwork, const QString& title,
                              DeviceConnectionState state, const QColor& dot, bool showsTitle, const QFont& font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double stackH = showsTitle ? titledHeight : plainHeight;
    const double top = frame.center().y() - stackH / 2;
    const QRectF layer(frame.left(), top, frame.width(), showsTitle ? 30 : plainHeight);
    const QRectF art(layer.left(), layer.top(), layer.width(), 20);

    // Scaling the caller's opacity keeps an outer dimming: 0.5 outside with state off draws the
    // picture at 0.24. It is put back before the light, which is not dimmed by the state.
    const double base = p.opacity();
    p.setOpacity(base * pictureOpacity(state));
    const QImage picture = DeviceArtwork::image(artwork);
    if (!picture.isNull()) {
        // The aspect ratio is kept: a square picture in a 40 by 20 area becomes 20 by 20, centred.
        QSizeF fit = QSizeF(picture.size()).scaled(art.size(), Qt::KeepAspectRatio);
        const QRectF at(art.center().x() - fit.width() / 2, art.center().y() - fit.height() / 2, fit.width(),
                        fit.height());
        p.drawImage(at, picture);
    } else {
        const int side = int(std::min(art.width(), art.height()));
        // The symbol is requested at the device's pixel ratio but placed by its logical side.
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const QPixmap symbol = Icons::pixmap(QStringLiteral("slider.horizontal.3"), side, Theme::dim, dpr);
        p.drawPixmap(QPointF(art.center().x() - side / 2.0, art.center().y() - side / 2.0), symbol);
    }
    p.setOpacity(base);

    // The light at the top right corner, shifted 1 pt out, glowing unless off.
    const QRectF light(layer.right() - 4.5 + 1, layer.top() - 1, 4.5, 4.5);
    if (state != DeviceConnectionState::off) {
        // The glow holds its strength up to 0.53 of 4.25, about 2.25, which is the light's own
        // radius, and fades out beyond it.
        QRadialGradient glow(light.center(), 4.25);
        QColor c = dot;
        c.setAlphaF(0.6f);
        glow.setColorAt(0, c);
        glow.setColorAt(0.53, c);
        c.setAlphaF(0);
        glow.setColorAt(1, c);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(light.center(), 4.25, 4.25);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(light);
    p.setPen(QPen(Theme::bg, 0.7));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width, so the ring stays within the light's edge.
    p.drawEllipse(light.adjusted(0.35, 0.35, -0.35, -0.35));

    if (showsTitle) {
        QFont caption = font;
        caption.setPointSizeF(10.5 * 0.75); // sizes are in 96-dpi pixels
        caption.setWeight(QFont::DemiBold);
        QFontMetricsF fm(caption);
        // The picture layer of 30, a gap of 3 and this box of 13 add up to titledHeight.
        const QRectF box(frame.left() - 3, layer.bottom() + 3, frame.width() + 6, titledHeight - 33);
        const double natural = fm.horizontalAdvance(title);
        if (natural > box.width()) {
            // In a box of 46, a title 50 wide is scaled by 0.92; one 80 wide stops at 0.8 and is
            // then elided. The metrics are rebuilt because elidedText measures with them.
            caption.setPointSizeF(10.5 * 0.75 * std::max(0.8, box.width() / natural));
            fm = QFontMetricsF(caption);
        }
        p.setFont(caption);
        p.setPen(captionColour(state));
        p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(title, Qt::ElideRight, box.width()));
    }
    p.restore();
}

void DeviceStatusGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The frame is inset by the overhang, so a caption reaching 3 points past it still lies inside
    // the widget.
    paint(p, QRectF(captionOverhang, 0, width_, height()), artwork_, title_, state_, dot_, showsTitle_, ControlFonts::font(10.5, QFont::DemiBold));
}
