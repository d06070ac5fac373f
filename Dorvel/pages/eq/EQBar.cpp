/*
 * Shows one mixer value as a horizontal bar and turns drags, double presses and wheel steps into
 * writes to its address. Painting reads the value back from the address within the control's
 * tracking scope, so the bar follows changes made elsewhere too. A drag runs from an anchor, set
 * on the first move and cleared at the end, while taps and wheel steps write at once without one.
 */
#include "pages/eq/EQBar.h"

#include "console/MixerGrid.h"
#include "controls/ControlFonts.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

EQBar::EQBar(MixerModel& model, const QString& title, const QString& address, Text text, std::optional<double> reset,
             bool bipolar, const QColor& color, bool dim, QWidget* parent)
    : ValueControl(model, parent)
    , title_(title)
    , address_(address)
    , text_(std::move(text))
    , reset_(reset)
    , bipolar_(bipolar)
    , color_(color)
    , dim_(dim)
{
    catchWheel();
    setFixedHeight(24);
    setMinimumWidth(int(titleWidth + valueWidth + 2 * gap + 40));
}

void EQBar::setBand(const QString& address, Text text, std::optional<double> reset, const QColor& color, bool dim)
{
    // A drag in progress belongs to the old address, so its gesture is closed before the address
    // changes. With the same address, say when only the fading changes, the drag carries on.
    if (address != address_) {
        anchor_.reset();
        endGesture();
    }
    address_ = address;
    text_ = std::move(text);
    reset_ = reset;
    color_ = color;
    dim_ = dim;
    update();
}

QRectF EQBar::barRect() const
{
    const double left = titleWidth + gap;
    // What title, value text and the two gaps leave over: a widget 260 wide has a track of 260 -
    // 78 - 8 - 74 = 100. It cannot go below zero.
    const double w = std::max(0.0, width() - left - gap - valueWidth);
    return QRectF(left, (height() - 18) / 2.0, w, 18);
}

std::pair<double, double> EQBar::fill(double w, double v, bool bipolar)
{
    // The fill spans from the origin c to the value e, whichever is further left. With w = 100 and
    // v = 0.25, a bipolar bar gives x 25 and width 25, a plain one x 0 and width 25. The minimum
    // of 2 keeps a mark visible at the origin.
    const double c = bipolar ? w / 2 : 0;
    const double e = w * v;
    return { std::min(c, e), std::max(std::abs(e - c), 2.0) };
}

double EQBar::rowOpacity() const
{
    // A value not yet known takes precedence over dim_.
    if (!known(address_))
        return 0.45;
    return dim_ ? 0.4 : 1;
}

void EQBar::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    setToolTip(PlainTip::of(L10n::text(QStringLiteral("끌기 · 스크롤 (Alt = 미세), 두 번 누르면 기본값"))));
    const bool has = known(address_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(rowOpacity());
    p.setFont(ControlFonts::font(12, QFont::Medium));
    QColor titleInk = Theme::text;
    titleInk.setAlphaF(0.7f);
    p.setPen(titleInk);
    p.drawText(QRectF(0, 0, titleWidth, height()), Qt::AlignRight | Qt::AlignVCenter, title_ + QLatin1Char(':'));

    const QRectF bar = barRect();
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::well);
    p.drawRoundedRect(bar, 4, 4);
    if (has) {
        const auto [x, w] = fill(bar.width(), valueOf(address_), bipolar_);
        const QRectF f(bar.left() + x, bar.top() + 2, w, bar.height() - 4);
        QLinearGradient g(f.topLeft(), f.bottomLeft());
        QColor top = color_, low = color_;
        top.setAlphaF(0.95f);
        low.setAlphaF(0.7f);
        g.setColorAt(0, top);
        g.setColorAt(1, low);
        p.setBrush(g);
        p.drawRoundedRect(f, 3, 3);
    }
    if (bipolar_)
        p.fillRect(QRectF(bar.left() + bar.width() / 2, bar.top(), 1, bar.height()), Theme::dim);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);

    QString value = L10n::text(QStringLiteral("대기"));
    if (has) {
        double v = valueOf(address_);
        // Where the address has a step grid, the text states the nearest step, while the fill
        // above keeps the raw position.
        if (MixerModel* m = model())
            if (const std::optional<int> n = MixerGrid::steps(address_, m->profile()))
                v = MixerGrid::nearest(v, *n);
        value = text_ ? text_(v) : QString();
    }
    p.setFont(ControlFonts::font(12, QFont::DemiBold, true));
    p.setPen(Theme::text);
    const QRectF valueRect(bar.right() + gap, 0, valueWidth, height());
    p.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(value, Qt::ElideRight, int(valueWidth)));
}

bool EQBar::acceptsPress(const QPointF& pos) const
{
    return barRect().contains(pos);
}

void EQBar::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    const bool isFine = fine(modifiers);
    // As in the value field: from the press first, re-anchored where the fine key changes.
    if (!anchor_)
        anchor_ = Anchor { valueOf(address_), 0.0, isFine };
    else if (anchor_->fine != isFine)
        anchor_ = Anchor { reached_, translation.x(), isFine };
    beginGesture(address_);
    const double w = std::max(1.0, barRect().width());
    // The position is worked out from the anchor, not added up move by move. On a track 100 wide,
    // a drag of 30 from 0.4 reaches 0.7. Pressing Alt there re-anchors at 0.7 and x 30, so moving
    // on to 50 gives 0.7 + 0.2 * 20 / 100 = 0.74, with no jump at the switch.
    reached_ = std::clamp(anchor_->value + (isFine ? 0.2 : 1.0) * (translation.x() - anchor_->x) / w, 0.0, 1.0);
    writeDrag(address_, reached_);
}

void EQBar::dragEnded()
{
    anchor_.reset();
    endGesture();
}

void EQBar::tapped(int clickCount)
{
    if (clickCount >= 2 && reset_)
        writeNow(address_, std::clamp(*reset_, 0.0, 1.0));
}

bool EQBar::wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers)
{
    MixerModel* m = model();
    const std::optional<double> notches = catcher_.convert(event);
    // The event is reported as handled even when it yields no step or there is no model.
    if (!m || !notches)
        return true;
    if (const std::optional<double> next = m->wheelValue(address_, *notches, fine(modifiers)))
        writeNow(address_, std::clamp(*next, 0.0, 1.0));
    return true;
}
