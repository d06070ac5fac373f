/*
 * Draws one send level as a badge and a bar, and turns drags, double-clicks and wheel steps into
 * writes to its address. paintEvent() reads level, switch and names inside the observation scope
 * and stores what it drew for the accessors. A drag opens a gesture on its first move and closes
 * it in dragEnded(); the other inputs write at once. barRect() serves drawing, press area and drag
 * distance alike, so a change to it moves all three.
 */
#include "controls/channel/ChSendBar.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/channel/ChLayout.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double sendBadgeWidth = 22;
constexpr double sendBadgeGap = 6;

} // namespace

ChSendBar::ChSendBar(MixerModel& model, int number, QString address, const SendTarget& target, const QColor& color,
                     double rowH, std::optional<Strip> other, QWidget* parent)
    : ValueControl(model, parent)
    , number_(number)
    , address_(std::move(address))
    , target_(target)
    , color_(color)
    , rowH_(rowH)
    , other_(std::move(other))
{
    catchWheel();
    setFixedHeight(int(std::lround(rowH)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

Strip ChSendBar::destination() const
{
    return other_ ? *other_ : target_.strip();
}

void ChSendBar::setOnAddress(std::optional<QString> on)
{
    // The switch is read in paintEvent(), so a repaint is needed before a new address shows or is
    // observed.
    on_ = std::move(on);
    update();
}

QSize ChSendBar::sizeHint() const
{
    return QSize(140, int(std::lround(rowH_)));
}

double ChSendBar::badgeFontSize(double rowH, int number)
{
    // Low rows get smaller digits, and two digits shrink further: in a 16-point row, 9 is drawn at
    // 11 and 10 at 9.5.
    if (rowH >= 18)
        return 13;
    return number <= 9 ? 11 : 9.5;
}

QString ChSendBar::levelText(bool known, double value)
{
    if (!known)
        return L10n::text(QStringLiteral("대기"));
    return Law::faderText(Law::faderDB(value), true);
}

bool ChSendBar::darkText(double value)
{
    return value > 0.8;
}

QRectF ChSendBar::barRect() const
{
    const double x = sendBadgeWidth + sendBadgeGap;
    const double h = rowH_ - 3;
    // A row of 24 and a width of 140 give a bar at x 28, 112 wide and 21 high. The max keeps the
    // width from going negative in a very narrow widget.
    return QRectF(x, (height() - h) / 2, std::max(width() - x, 0.0), h);
}

void ChSendBar::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    MixerModel* m = model();
    if (!m)
        return;
    const bool isKnown = known(address_);
    // An unknown level is drawn as an empty bar, and the clamp keeps the fill from running past
    // the end.
    const double v = isKnown ? std::clamp(valueOf(address_), 0.0, 1.0) : 0.0;
    opacity_ = isKnown ? 1.0 : 0.45;
    shownText_ = levelText(isKnown, v);
    // An unheard switch reads as on: the level alone is what the console
    // has reported so far.
    drawnOff_ = on_ && known(*on_) && std::lround(valueOf(*on_)) == 0;
    const Strip to = destination();
    const QString name = m->displayName(to);
    QString help = m->profile().label(to);
    if (!name.isEmpty())
        help += QStringLiteral(" · ") + name;
    if (drawnOff_)
        help += QStringLiteral(" · ") + L10n::text(QStringLiteral("꺼짐"));
    // Compared first so that a repaint with the same text does not set the tooltip again.
    if (toolTip() != help)
        setToolTip(help);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);

    // The badge: the number on a capsule.
    const double bh = std::min(rowH_, 22.0);
    const QRectF badge(0, (height() - bh) / 2, sendBadgeWidth, bh);
    QPainterPath capsule;
    capsule.addRoundedRect(badge, bh / 2, bh / 2);
    p.fillPath(capsule, Theme::well);
    QPainterPath capsuleEdge;
    capsuleEdge.addRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), bh / 2 - 0.5, bh / 2 - 0.5);
    p.setPen(QPen(chOffLine(), 1));
    p.drawPath(capsuleEdge);
    p.setFont(ControlFonts::font(badgeFontSize(rowH_, number_), QFont::Bold, true));
    p.setPen(color_);
    p.drawText(badge, Qt::AlignCenter, QString::number(number_));

    // The bar.
    const QRectF bar = barRect();
    QPainterPath well;
    well.addRoundedRect(bar, 4, 4);
    p.fillPath(well, Theme::well);
    QPainterPath wellEdge;
    wellEdge.addRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    p.setPen(QPen(chOffLine(), 1));
    p.drawPath(wellEdge);
    const double w = bar.width();
    // The 4 is the 2-point inset at both ends: a 112-point bar at 0.5 gets a fill 54 wide.
    const double fillWidth = std::max((w - 4) * v, 0.0);
    if (fillWidth > 0) {
        QColor level = color_;
        level.setAlphaF(drawnOff_ ? 0.22f : 0.88f);
        QPainterPath fill;
        fill.addRoundedRect(QRectF(bar.left() + 2, bar.top() + 2, fillWidth, std::max(bar.height() - 4, 0.0)), 3, 3);
        p.fillPath(fill, level);
    }
    QPen unity(QColor::fromRgbF(1, 1, 1, 0.35f), 1);
    unity.setMiterLimit(10);
    unity.setDashPattern({ 2, 2 });
    p.setPen(unity);
    const double ux = bar.left() + 0.75 * w;
    p.drawLine(QPointF(ux, bar.top() + 2), QPointF(ux, bar.bottom() - 2));
    p.setFont(ControlFonts::font(rowH_ < 18 ? 11 : 13, QFont::DemiBold, true));
    if (drawnOff_)
        p.setPen(Theme::dim);
    else
        p.setPen(darkText(v) && isKnown ? QColor::fromRgbF(0, 0, 0, 0.75f) : Theme::text);
    p.drawText(bar.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, shownText_);
}

bool ChSendBar::acceptsPress(const QPointF& pos) const
{
    return barRect().contains(pos);
}

void ChSendBar::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    // The level at the first move is kept as the base of the whole drag, so later moves do not add
    // to values already written. dragEnded() must clear it, or the next drag would start from the
    // old level.
    if (!start_) {
        beginGesture(address_);
        start_ = valueOf(address_);
    }
    const double w = barRect().width();
    if (w <= 0)
        return;
    const double k = fine(modifiers) ? 0.2 : 1.0;
    // From 0.5 on a 112-point bar, 28 points to the right give 0.75, or 0.55 in fine mode. The
    // factor applies to the whole distance, so switching mode during a drag shifts the level at
    // the next move.
    writeDrag(address_, std::clamp(*start_ + k * translation.x() / w, 0.0, 1.0));
}

void ChSendBar::dragEnded()
{
    endGesture();
    start_.reset();
}

void ChSendBar::tapped(int clickCount)
{
    // A single click changes nothing.
    if (clickCount >= 2)
        writeNow(address_, std::clamp(Law::faderValue(0), 0.0, 1.0));
}

bool ChSendBar::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    const std::optional<double> notches = wheel_.convert(event);
    MixerModel* m = model();
    // A turn may yield no notches, and wheelValue() may yield no next level; in both cases nothing
    // is written.
    if (notches && m) {
        if (const std::optional<double> next = m->wheelValue(address_, *notches, fine(modifiers)))
            writeNow(address_, std::clamp(*next, 0.0, 1.0));
    }
    return true;
}
