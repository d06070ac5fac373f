/*
 * Paints a row of cells for the mute groups and flips one membership bit per click. cellRect() is
 * the single source of the geometry: painting, hit testing and the tooltip area all go through it,
 * so they agree at any width. paintEvent() makes its reads inside the observation scope, and
 * tracker_ answers a change with update(). A press remembers its cell, and the release calls
 * flip(), which writes through GroupMask or leaves the refusal to be explained by a tip.
 */
#include "strips/MuteGroupSquares.h"

#include "controls/EditRefusalTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "strips/ChannelDragProtection.h"
#include "strips/GroupMask.h"
#include "controls/shared/LitKey.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QToolTip>

#include <algorithm>

namespace {

// Adds the same amount to red, green and blue, capped at 1, so 0.95 lifted by 0.12 gives 1. Alpha
// is kept.
QColor lifted(const QColor& c, qreal amount)
{
    auto lift = [amount](float v) { return float(std::clamp<qreal>(v + amount, 0, 1)); };
    return QColor::fromRgbF(lift(c.redF()), lift(c.greenF()), lift(c.blueF()), c.alphaF());
}

} // namespace

MuteGroupSquares::MuteGroupSquares(MixerModel& model, QString address, QWidget* parent)
    : QWidget(parent), model_(&model), address_(std::move(address)), tracker_(this, [this] { update(); })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    channelDragProtected(this);
}

int MuteGroupSquares::count()
{
    return model_ ? std::max(model_->profile().muteGroups, 0) : 0;
}

bool MuteGroupSquares::known()
{
    return model_ && model_->known(address_);
}

MuteGroupSquares::Cell MuteGroupSquares::cell(int index)
{
    Cell c;
    if (!model_)
        return c;
    c.member = GroupMask::has(GroupMask::read(*model_, address_), index);
    // Indexes count from 0 but the console's addresses from 1, so index 0 reads "/config/mute/1".
    // A switch without a value counts as not engaged.
    const ParamBox::Value& v = model_->box(QStringLiteral("/config/mute/") + QString::number(index + 1)).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    c.engaged = n && *n != 0;
    return c;
}

QRectF MuteGroupSquares::cellRect(int index, int n) const
{
    if (n <= 0 || index < 0 || index >= n)
        return {};
    // Four cells in 60 pixels are (60 - 9) / 4 = 12.75 wide, and the second starts at 15.75. When
    // the gaps alone fill the width the cells become empty, and are then neither painted nor hit.
    const qreal w = std::max<qreal>((width() - gap * (n - 1)) / n, 0);
    const qreal y = (height() - cellHeight) / 2;
    return QRectF(index * (w + gap), y, w, cellHeight);
}

// A point in the gap between two cells, or above or below the row, belongs to no cell.
std::optional<int> MuteGroupSquares::cellAt(const QPointF& pos)
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        if (cellRect(i, n).contains(pos))
            return i;
    }
    return std::nullopt;
}

QString MuteGroupSquares::helpText(int index)
{
    return L10n::text(QStringLiteral("뮤트 그룹 {0}"), index + 1);
}

bool MuteGroupSquares::flip(int index)
{
    // Not while the console cannot take a write (not connected, a scene
    // loading): the squares keep showing the console's state.
    if (!model_ || !known() || !model_->canWrite() || index < 0 || index >= count())
        return false;
    return GroupMask::writeFlipped(*model_, address_, GroupMask::read(*model_, address_), index);
}

QSize MuteGroupSquares::sizeHint() const
{
    return QSize(60, int(cellHeight));
}

QSize MuteGroupSquares::minimumSizeHint() const
{
    // The zero width lets the row shrink with a narrow strip column instead of holding it open.
    return QSize(0, int(cellHeight));
}

void MuteGroupSquares::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    if (!model_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An unreported mask reads as 0, so the dimmed row shows outlines only.
    if (!known())
        p.setOpacity(unknownOpacity);
    const int n = count();
    const LitKey::Glow& glow = LitKey::red;
    for (int i = 0; i < n; ++i) {
        const QRectF r = cellRect(i, n);
        if (r.isEmpty())
            continue;
        const Cell c = cell(i);
        if (c.member) {
            const qreal lift = c.engaged ? engagedLift : 0;
            // A radial gradient is round, so it is defined on a unit circle at the origin and
            // stretched to the cell's proportions by the brush's transform.
            QRadialGradient light(QPointF(0, 0), 1.0);
            light.setColorAt(0.0, lifted(glow.light, lift));
            light.setColorAt(0.5, lifted(glow.mid, lift));
            light.setColorAt(1.0, lifted(glow.deep, lift));
            QBrush brush(light);
            // An ellipse over the cell reaching 0.8 of its size.
            QTransform t;
            t.translate(r.center().x(), r.center().y());
            // A cell of 12.75 by 10 gets radii of 10.2 and 8. The floor of 0.01 keeps the
            // transform invertible for very small cells.
            t.scale(std::max<qreal>(r.width() * 0.8, 0.01), std::max<qreal>(r.height() * 0.8, 0.01));
            brush.setTransform(t);
            p.fillRect(r, brush);
        } else {
            p.setPen(QPen(QColor::fromRgbF(0.45f, 0.45f, 0.45f), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

void MuteGroupSquares::mousePressEvent(QMouseEvent* event)
{
    pressed_.reset();
    if (event->button() == Qt::LeftButton)
        pressed_ = cellAt(event->position());
    // Accepting the press keeps it from travelling on to the parent widget, including presses
    // between the cells.
    event->accept();
}

void MuteGroupSquares::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> was = pressed_;
    pressed_.reset();
    // The click counts only when released over the cell it began on, so sliding off cancels it.
    // The order matters: flip() runs only after that test, and the tip is asked for only when
    // flip() refused and the model still exists.
    if (event->button() == Qt::LeftButton && was && cellAt(event->position()) == was && !flip(*was) && model_)
        EditRefusalTip::tell(this, *model_);
    event->accept();
}

bool MuteGroupSquares::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The cell's rectangle is handed to the tooltip so that it closes once the pointer leaves
        // that cell, and the next one can show its own number.
        if (const std::optional<int> i = cellAt(help->pos()))
            QToolTip::showText(help->globalPos(), helpText(*i), this, cellRect(*i, count()).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
