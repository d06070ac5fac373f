/*
 * Shows the value of one address and turns drags, presses and typed text into writes to it. A drag
 * runs through dragChanged until dragEnded: the anchor keeps where it started, and each move is
 * worked out from that anchor. A double press goes through tapped to startEntry, whose child entry
 * hands its text to commit. While that child exists the field counts as editing, so painting
 * leaves out the readout and drags are ignored.
 */
#include "pages/eq/EQValueField.h"

#include "console/Human.h"
#include "console/MixerGrid.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/EntryField.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>

#include <algorithm>

namespace {

QFont fieldFont()
{
    return ControlFonts::font(13, QFont::DemiBold, true);
}

// Room kept to the right of the box for the unit, also when the unit is empty. At a width of 80
// the box is 80 - 18 - 3 = 59 wide and the unit starts at 62.
constexpr double fieldUnitWidth = 18;
constexpr double fieldGap = 3;

} // namespace

EQValueField::EQValueField(MixerModel& model, const QString& address, Text text, const QString& unit,
                           const QColor& color, bool dim, std::function<void()> onTouch, QWidget* parent)
    : ValueControl(model, parent)
    , address_(address)
    , text_(std::move(text))
    , unit_(unit)
    , color_(color)
    , dim_(dim)
    , onTouch_(std::move(onTouch))
{
    setFixedHeight(24);
    setMinimumWidth(40);
    setCursor(Qt::SizeVerCursor);
}

void EQValueField::setAddress(const QString& address)
{
    if (address_ == address)
        return;
    // The open entry and the running drag belong to the old address, so both end before address_
    // changes. Otherwise text typed for the old address would be written to the new one by commit.
    if (field_)
        field_->finish(false);
    anchor_.reset();
    endGesture();
    address_ = address;
    update();
}

// Parents set these while they paint: an unchanged value must not ask for
// another paint, or parent and field repaint each other for ever.
void EQValueField::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void EQValueField::setDim(bool dim)
{
    if (dim_ == dim)
        return;
    dim_ = dim;
    update();
}

double EQValueField::displayed() const
{
    // Only an address with a step count is moved to the grid. One without steps, or a field whose
    // model is gone, shows the value as it is.
    double v = valueOf(address_);
    if (MixerModel* m = model())
        if (const std::optional<int> n = MixerGrid::steps(address_, m->profile()))
            v = MixerGrid::nearest(v, *n);
    return v;
}

QString EQValueField::readout() const
{
    if (!known(address_))
        return L10n::text(QStringLiteral("대기"));
    return text_ ? text_(displayed()) : QString();
}

double EQValueField::rowOpacity() const
{
    // An unknown value wins over dim, and an open entry lifts the dim fade so the field being
    // typed in stays at full strength.
    if (!known(address_))
        return 0.45;
    return dim_ && !editing() ? 0.38 : 1;
}

QRectF EQValueField::boxRect() const
{
    // Below a width of 21 the subtraction would turn negative; the box is then empty instead.
    return QRectF(0, 0, std::max(0.0, width() - fieldUnitWidth - fieldGap), height());
}

void EQValueField::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    // Kept for tapped, which goes by what the user saw: a double press on a field still drawn as
    // waiting opens no entry, even if the value has arrived since that paint.
    knownWhenDrawn_ = known(address_);
    setToolTip(PlainTip::of(L10n::text(QStringLiteral("끌기 (Alt = 미세), 두 번 눌러 숫자 입력"))));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(rowOpacity());
    const QRectF box = boxRect();
    p.setPen(Qt::NoPen);
    p.setBrush(editing() ? QColor::fromRgbF(0, 0, 0, 0.5f) : Theme::well);
    p.drawRoundedRect(box, 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(editing() ? Theme::accent : QColor::fromRgbF(1, 1, 1, 0.1f), 1));
    // The half-pixel inset keeps the 1-wide outline inside the filled box, with the radius reduced
    // by the same half.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    if (!editing()) {
        p.setFont(fieldFont());
        p.setPen(color_);
        const QRectF inner = box.adjusted(6, 0, -6, 0);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(readout(), Qt::ElideRight, int(inner.width())));
    }
    if (!unit_.isEmpty()) {
        p.setFont(ControlFonts::font(11, QFont::Medium));
        QColor unitInk = Theme::text;
        unitInk.setAlphaF(0.65f);
        p.setPen(unitInk);
        p.drawText(QRectF(box.right() + fieldGap, 0, fieldUnitWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, unit_);
    }
}

void EQValueField::resizeEvent(QResizeEvent*)
{
    if (field_)
        field_->setGeometry(boxRect().adjusted(4, 2, -2, -2).toRect());
}

void EQValueField::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    if (editing())
        return;
    const bool isFine = fine(modifiers);
    // No anchor exists only at the first move, so the callback runs once per drag and not on every
    // move.
    if (!anchor_ && onTouch_)
        onTouch_();
    // The first anchor counts from the press; a change of the fine key
    // re-anchors at the value reached so far, so nothing jumps.
    if (!anchor_)
        anchor_ = Anchor { valueOf(address_), 0.0, isFine };
    else if (anchor_->fine != isFine)
        anchor_ = Anchor { reached_, translation.y(), isFine };
    beginGesture(address_);
    const double k = isFine ? 0.15 : 1.0;
    // Upward movement has a negative y, so the negative divisor makes it raise the value. From
    // 0.5, a drag 44 up gives 0.5 + 44 / 220 = 0.7, or 0.53 when fine. The clamp keeps the
    // position within 0 to 1.
    reached_ = std::clamp(anchor_->value + k * (translation.y() - anchor_->y) / -220.0, 0.0, 1.0);
    writeDrag(address_, reached_);
}

void EQValueField::dragEnded()
{
    anchor_.reset();
    endGesture();
}

void EQValueField::tapped(int clickCount)
{
    // Every press reports the touch, including a single one and one that opens no entry.
    if (onTouch_)
        onTouch_();
    if (clickCount < 2 || !knownWhenDrawn_ || editing())
        return;
    // While the console cannot take the value the field would only mislead.
    if (model() && EditRefusalTip::tell(this, *model()))
        return;
    startEntry();
}

void EQValueField::startEntry()
{
    EntryField::Options options;
    options.font = fieldFont();
    options.color = Qt::white;
    options.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    options.commit = [this](const QString& text) { commit(text); };
    options.ended = [this] {
        // The pointer is cleared first, so editing() is already false for the repaint and a second
        // call finds nothing to do. The entry itself is calling here, so it is deleted later and
        // not on the spot.
        if (EntryField* f = field_.data()) {
            field_.clear();
            f->hide();
            f->deleteLater();
        }
        update();
    };
    field_ = new EntryField(readout(), options, this);
    field_->setGeometry(boxRect().adjusted(4, 2, -2, -2).toRect());
    field_->show();
    update();
}

void EQValueField::commit(const QString& text)
{
    MixerModel* m = model();
    if (!m)
        return;
    // A text the address cannot take leaves the value as it was and says
    // why under the field.
    const Human::Typed typed = Human::typed(address_, text, m->profile());
    // The result may hold a position, an error or neither; with neither, nothing is written and
    // nothing is said.
    if (typed.position)
        writeNow(address_, std::clamp(*typed.position, 0.0, 1.0));
    else if (typed.error)
        EditRefusalTip::refuseTyped(this, *typed.error);
}
