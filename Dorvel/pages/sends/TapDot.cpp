/*
 * Shows one index of a tap value as a ring and lets a click choose it. refresh() turns the box's
 * value into known_ and selected_; it runs at construction, on a tracked change and at the start
 * of a paint. A click first asks EditRefusalTip whether edits are refused and only then runs the
 * owner's callback. The dot sets no selection of its own: it lights up when the model's value
 * comes to match its index.
 */
#include "pages/sends/TapDot.h"

#include "controls/EditRefusalTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/sends/SendsPage.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QColor tapDotAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

} // namespace

TapDot::TapDot(MixerModel& model, std::optional<QString> address, int index, double r, std::function<void()> pick,
               QWidget* parent)
    : QAbstractButton(parent), model_(&model), address_(std::move(address)), index_(index), r_(r),
      tracker_(this, [this] {
          refresh();
          update();
      })
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this, pick = std::move(pick)] {
        // Every pick is a write to the console: while it cannot take one, say why.
        if (model_ && EditRefusalTip::tell(this, *model_))
            return;
        if (pick)
            pick();
    });
    refresh();
}

QSize TapDot::sizeHint() const
{
    // A radius of 7.5 gives a side of 23, one of 8 gives 24.
    const int side = int(std::ceil(2 * r_ + 8));
    return { side, side };
}

void TapDot::refresh()
{
    ObservationScope scope(tracker_);
    known_ = false;
    selected_ = false;
    if (model_ && address_) {
        known_ = model_->known(*address_);
        if (known_) {
            // A received value that is empty or not an integer counts as 0, so the dot with index
            // 0 is the one lit.
            int value = 0;
            if (const ParamBox::Value& v = model_->box(*address_).v())
                value = int(v->asInt().value_or(0));
            selected_ = value == index_;
        }
    }
    setEnabled(known_);
    setToolTip(known_ ? SendsPage::tapName(index_) : L10n::text(QStringLiteral("탭 지점 값을 아직 못 받음")));
}

void TapDot::paintEvent(QPaintEvent*)
{
    refresh();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    const QRectF circle(width() / 2.0 - r_, height() / 2.0 - r_, 2 * r_, 2 * r_);
    if (!known_) {
        QPen pen(tapDotAlpha(Qt::white, 0.4), 1.2);
        // Qt measures dashes in pen widths, so dividing by 1.2 gives dashes of 2.2 and gaps of 2.0
        // units.
        pen.setDashPattern({ 2.2 / 1.2, 2.0 / 1.2 });
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(0.6, 0.6, -0.6, -0.6));
        return;
    }
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(tapDotAlpha(Theme::accent, 0.16));
        p.drawEllipse(circle);
        p.setPen(QPen(Theme::accent, 1.5));
        p.setBrush(Qt::NoBrush);
        // Half the pen's width comes off each side, so the stroke stays within the radius.
        p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawEllipse(circle.adjusted(3.4, 3.4, -3.4, -3.4));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    p.drawEllipse(circle);
    p.setPen(QPen(tapDotAlpha(Qt::white, 0.62), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
}
