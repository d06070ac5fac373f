/*
 * Lays out three square toggle icons for a channel strip and lets each one show and switch a
 * single console value. The container only sizes and orders the icons, by the parity of the
 * channel number. Each icon works out its own address from its kind and uses it both for painting
 * and for the toggle on release. Reads made while painting are observed, so a changed value
 * repaints the icon.
 */
#include "pages/mixer/PreampIcons.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/OKLab.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

QColor preampGrey(double level, double alpha = 1.0)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

// Draws `text` centred in `box`, shrunk (to half at most) when it is wider.
void drawFittedGlyph(QPainter& p, const QRectF& box, const QString& text, QFont font)
{
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide > box.width() && wide > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(box.width() / wide, 0.5));
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

PreampIcons::PreampIcons(MixerModel& model, const Strip& strip, QWidget* parent) : QWidget(parent), strip_(strip)
{
    // Other kinds of strip get no icons; place() tests the first slot for this before it touches
    // any of them.
    if (!strip.is(Strip::Kind::ch))
        return;
    for (const Kind kind : { Kind::invert, Kind::phantom, Kind::link })
        icons_[size_t(kind)] = new PreampIcon(model, strip, kind, this);
    place();
}

// Both channels of a pair give the same text, odd number first: channels 5 and 6 both yield 5-6.
// It is part of the link address as well as the hover text, so its format matters.
QString PreampIcons::link(const Strip& strip)
{
    if (!strip.is(Strip::Kind::ch))
        return {};
    const int64_t n = strip.number();
    const int64_t a = n % 2 != 0 ? n : n - 1;
    return QString::number(a) + QLatin1Char('-') + QString::number(a + 1);
}

// Takes 4 points off the height and two 3-point gaps off the width. A 60 by 24 row allows 20 by
// height and 54 / 3 = 18 by width, so the side is 18. Sizes too small for an icon give 0.
double PreampIcons::side(double w, double h)
{
    const double tall = std::max(h - 4, 0.0);
    const double s = std::floor(std::max(0.0, std::min(tall, (w - 6) / 3)));
    return std::isfinite(s) ? s : 0.0;
}

// Even channels mirror the odd ones, so that with channels 5 and 6 side by side their two link
// icons meet at the shared edge.
std::array<PreampIcons::Kind, 3> PreampIcons::order(const Strip& strip)
{
    if (strip.number() % 2 == 0)
        return { Kind::link, Kind::phantom, Kind::invert };
    return { Kind::invert, Kind::phantom, Kind::link };
}

QString PreampIcons::kindName(Kind kind)
{
    switch (kind) {
    case Kind::invert:
        return QStringLiteral("invert");
    case Kind::phantom:
        return QStringLiteral("phantom");
    case Kind::link:
        return QStringLiteral("link");
    }
    return {};
}

PreampIcon* PreampIcons::icon(Kind kind) const
{
    return icons_[size_t(kind)];
}

void PreampIcons::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PreampIcons::place()
{
    if (!icons_[0])
        return;
    const double s = side(width(), height());
    // Three sides and two gaps, centred. At 60 by 24 the side is 18, so the row fills the width
    // and the icons start at x = 0, 21 and 42, with y = 3.
    const double row = 3 * s + 6;
    const double left = (width() - row) / 2;
    const double top = (height() - s) / 2;
    const std::array<Kind, 3> kinds = order(strip_);
    for (size_t k = 0; k < kinds.size(); ++k) {
        const int x = int(std::lround(left + double(k) * (s + 3)));
        // The slot is found by kind, not by position, so icon() gives the right icon in either
        // order.
        icons_[size_t(kinds[k])]->setGeometry(x, int(std::lround(top)), int(s), int(s));
    }
}

PreampIcon::PreampIcon(MixerModel& model, const Strip& strip, PreampIcons::Kind kind, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), kind_(kind), tracker_(this, [this] { update(); })
{
    TestMark::set(this, { QStringLiteral("overview-icon:") + strip.base() + QLatin1Char(':') + PreampIcons::kindName(kind) });
}

// Only phantom can lack an address, when the model is gone or has none for this strip. Painting
// and clicking must both allow for that.
std::optional<QString> PreampIcon::address()
{
    switch (kind_) {
    case PreampIcons::Kind::invert:
        return strip_.base() + QStringLiteral("/preamp/invert");
    case PreampIcons::Kind::phantom:
        return model_ ? model_->phantomAddress(strip_) : std::nullopt;
    case PreampIcons::Kind::link:
        return QStringLiteral("/config/chlink/") + PreampIcons::link(strip_);
    }
    return std::nullopt;
}

QString PreampIcon::tip()
{
    switch (kind_) {
    case PreampIcons::Kind::invert:
        return L10n::text(QStringLiteral("위상 뒤집기 (Ø)"));
    case PreampIcons::Kind::phantom:
        // address() asks the model, so this text can change with it; paintEvent() therefore calls
        // tip() inside its observation scope.
        return address() ? L10n::text(QStringLiteral("+48V 팬텀"))
                         : L10n::text(QStringLiteral("48V 없음 (아날로그 입력 아님)"));
    case PreampIcons::Kind::link:
        return L10n::text(QStringLiteral("스테레오 링크 ")) + PreampIcons::link(strip_);
    }
    return {};
}

void PreampIcon::paintEvent(QPaintEvent*)
{
    if (!model_)
        return;
    bool isKnown = false;
    bool on = false;
    QString text;
    {
        ObservationScope scope(tracker_);
        const std::optional<QString> a = address();
        // The value is read through the pointer only after known() has agreed. Without an address
        // or a known value the icon counts as off and is drawn dimmer.
        isKnown = a && model_->known(*a);
        if (isKnown) {
            const std::optional<int64_t> n = model_->box(*a).v()->asInt();
            on = n && *n != 0;
        }
        text = tip();
    }
    if (toolTip() != text)
        setToolTip(text);

    const double s = std::min(width(), height());
    if (s <= 0)
        return;
    const QColor tint = kind_ == PreampIcons::Kind::phantom ? Theme::mute : Theme::accent;
    const QRectF box(0, 0, s, s);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, 3, 3);
    p.fillPath(shape, preampGrey(0.11));
    if (on) {
        // The gradient ends at 0.85 of the half side, 8.5 points for a side of 20, and its last,
        // darkest colour fills the rest out to the corners.
        QRadialGradient glow(box.center(), 0.85 * s / 2);
        glow.setColorAt(0, OKLab::towardsWhite(tint, 0.3));
        glow.setColorAt(0.5, tint);
        glow.setColorAt(1, OKLab::towardsBlack(tint, 0.45));
        p.fillPath(shape, glow);
    }

    // Three looks: dark ink on the lit glow, light grey for a known off, and dimmer grey while the
    // value is unknown.
    const QColor ink = on ? OKLab::towardsBlack(tint, 0.85) : preampGrey(isKnown ? 0.8 : 0.45);
    p.setPen(ink);
    switch (kind_) {
    case PreampIcons::Kind::invert:
        // The font grows with the icon up to a cap: a side of 18 would give 16.2 and is held to
        // 14.
        drawFittedGlyph(p, box, QStringLiteral("Ø"), ControlFonts::font(std::min(s * 0.9, 14.0)));
        break;
    case PreampIcons::Kind::phantom:
        drawFittedGlyph(p, box, QStringLiteral("48"), ControlFonts::font(std::min(s * 0.72, 12.0), QFont::Medium, true));
        break;
    case PreampIcons::Kind::link: {
        const double glyph = std::min(s * 0.7, 11.0);
        const qreal dpr = devicePixelRatioF();
        const QPixmap pm = Icons::pixmap(QStringLiteral("link"), std::max(1, int(std::lround(glyph))), ink, dpr);
        p.save();
        // The origin moves to the centre first, so the rotation turns the glyph in place. The
        // source rectangle is in the pixmap's own pixels, which fits it to the glyph size at any
        // display scale.
        p.translate(box.center());
        p.rotate(45);
        p.drawPixmap(QRectF(-glyph / 2, -glyph / 2, glyph, glyph), pm, QRectF(pm.rect()));
        p.restore();
        break;
    }
    }

    QPainterPath edge;
    // Half the 0.75-point pen, so that the outline is not cut off at the widget's edge.
    edge.addRoundedRect(box.adjusted(0.375, 0.375, -0.375, -0.375), 3, 3);
    p.setPen(QPen(on ? QColor::fromRgbF(1, 1, 1, 0.18f) : preampGrey(isKnown ? 0.34 : 0.24), 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

void PreampIcon::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    // Accepting the press makes this icon receive the matching release; other buttons were passed
    // on to the parent above.
    event->accept();
}

void PreampIcon::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release clears the pressed state, but only a left release inside the icon toggles, so
    // dragging off before letting go cancels the click.
    if (!std::exchange(pressed_, false) || event->button() != Qt::LeftButton || !rect().contains(event->pos()))
        return;
    if (!model_)
        return;
    // Before the console reported the value the model's write gate drops it.
    if (const std::optional<QString> a = address(); a && !model_->toggle(*a))
        EditRefusalTip::tell(this, *model_);
}
