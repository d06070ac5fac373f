/*
 * Draws round numbered keys for the bits of one strip's DCA mask and turns clicks into writes of
 * that mask. refresh() reads the model inside an observation scope, has build() lay out the keys
 * when the DCA count has changed, then pushes membership, enabled state and opacity into them. A
 * click goes through flip(), which asks GroupMask to write. The click does not touch the key's
 * light: that follows the mask when refresh() next reads it.
 */
#include "strips/DCAAssignPopover.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "strips/GroupMask.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>

DCAKey::DCAKey(int number, QWidget* parent) : QAbstractButton(parent), number_(number)
{
    setFixedSize(diameter, diameter);
    setText(QString::number(number));
    setFocusPolicy(Qt::NoFocus);
}

void DCAKey::setMember(bool member)
{
    if (member == member_)
        return;
    member_ = member;
    update();
}

void DCAKey::setFaceOpacity(qreal opacity)
{
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
}

QSize DCAKey::sizeHint() const
{
    return QSize(diameter, diameter);
}

// Limits clicks to the circle, leaving out the corners of the square widget. With the centre at
// (16, 16), a press at (2, 2) gives 14² + 14² = 392, more than 16² = 256, and misses.
bool DCAKey::hitButton(const QPoint& pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    const qreal r = diameter / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void DCAKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_ * (isDown() ? 0.75 : 1.0));
    const QRectF r(0, 0, diameter, diameter);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::raised);
    p.drawEllipse(r);
    const LitKey::Glow& amber = LitKey::amber;
    if (member_) {
        QRadialGradient light(r.center(), diameter * 0.85);
        light.setColorAt(0.0, amber.light);
        light.setColorAt(0.5, amber.mid);
        light.setColorAt(1.0, amber.deep);
        p.setBrush(light);
        p.drawEllipse(r);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.22f), 1.2));
        // The outline is centred on its path, so an inset of half the 1.2 pen keeps it inside the
        // widget.
        p.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
    }
    QColor ink = Theme::text;
    ink.setAlphaF(0.85f);
    p.setPen(member_ ? amber.ink : ink);
    p.setFont(ControlFonts::font(14, QFont::Bold, true));
    p.drawText(r, Qt::AlignCenter, QString::number(number_));
}

DCAAssignPopover::DCAAssignPopover(MixerModel& model, Strip strip, QString address, QWidget* parent)
    : StripPopover(parent)
    , model_(&model)
    , strip_(strip)
    , address_(std::move(address))
    , tracker_(this, [this] { refresh(); })
{
    grid_ = new QWidget(this);
    rows()->addWidget(grid_, 0, Qt::AlignHCenter);
    refresh();
}

void DCAAssignPopover::build()
{
    const int count = std::max(model_->profile().dcas, 0);
    // built_ starts at -1, so even a count of 0 passes here the first time. Later refreshes with
    // the same count keep the existing keys, and with them a press in progress.
    if (count == built_)
        return;
    built_ = count;
    keys_.clear();
    // A widget takes only one layout, so the old one goes before the new one is made. Deleting a
    // layout leaves its widgets alive, hence the separate deletion of the keys.
    delete grid_->layout();
    qDeleteAll(grid_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    auto* column = new QVBoxLayout(grid_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    // Six DCAs give a row of indexes 0 to 3 and one of 4 and 5; the stretches at both ends centre
    // the shorter row.
    for (int start = 0; start < count; start += perRow) {
        auto* row = new QHBoxLayout;
        row->setSpacing(gap);
        row->addStretch(1);
        for (int i = start; i < std::min(start + perRow, count); ++i) {
            auto* key = new DCAKey(i + 1, grid_);
            connect(key, &QAbstractButton::clicked, this, [this, i, key] {
                if (!flip(i) && model_)
                    EditRefusalTip::tell(key, *model_);
            });
            EditRefusalTip::tellOnRefusedPress(key, *model_);
            row->addWidget(key);
            keys_.push_back(key);
        }
        row->addStretch(1);
        column->addLayout(row);
    }
}

void DCAAssignPopover::refresh()
{
    ObservationScope scope(tracker_);
    if (!model_)
        return;
    build();
    // The strip's label is a console name: not translated.
    setTitle(model_->profile().label(strip_) + QStringLiteral(" · DCA Groups"));
    // An unreported mask reads as 0, the same as a strip in no DCA, so known() is asked separately
    // to tell the two apart.
    const uint64_t mask = GroupMask::read(*model_, address_);
    const bool reported = model_->known(address_);
    const bool writable = model_->canWrite();
    for (size_t k = 0; k < keys_.size(); ++k) {
        DCAKey* key = keys_[k];
        const bool member = GroupMask::has(mask, int(k));
        key->setMember(member);
        key->setEnabled(reported && writable);
        key->setFaceOpacity(reported ? 1.0 : unknownOpacity);
        key->setToolTip(QStringLiteral("DCA ") + QString::number(k + 1) + QLatin1Char(' ')
                        + (member ? L10n::text("빼기") : L10n::text("넣기")));
    }
    adjustSize();
}

bool DCAAssignPopover::flip(int index)
{
    if (!model_ || !model_->known(address_) || index < 0 || index >= int(keys_.size()))
        return false;
    // The mask is read afresh at the click, so the other bits written back are the model's current
    // ones and not those of the last refresh.
    return GroupMask::writeFlipped(*model_, address_, GroupMask::read(*model_, address_), index);
}
