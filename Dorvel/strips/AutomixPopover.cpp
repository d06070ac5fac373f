/*
 * Edits a strip's automix group with three keys and its weight with a knob. A key press goes
 * through choose, which writes to the model; the keys are not lit there but in refresh, which
 * reads the model back. The tracker runs refresh again when a value it read changes, so edits made
 * elsewhere show up too.
 */
#include "strips/AutomixPopover.h"

#include "controls/EditRefusalTip.h"
#include "controls/Knob.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

AutomixKey::AutomixKey(const QString& title, QWidget* parent) : LitKey(title, nullptr, LitKey::amber, 26, 13, 1, 0, parent)
{
    setFixedWidth(keyWidth);
}

void AutomixKey::setOutlined(bool outlined)
{
    if (outlined == outlined_)
        return;
    outlined_ = outlined;
    update();
}

void AutomixKey::paintEvent(QPaintEvent* event)
{
    LitKey::paintEvent(event);
    if (!outlined_)
        return;
    QPainter p(this);
    p.setOpacity(faceOpacity());
    p.setPen(QPen(QColor::fromRgbF(0.75f, 0.75f, 0.75f), 1));
    p.setBrush(Qt::NoBrush);
    // Centres the 26 pixel outline in the key: a height of 30 gives a top of 2. The half pixel
    // offsets put the thin line on pixel centres.
    const qreal top = (height() - 26) / 2.0;
    p.drawRect(QRectF(0.5, top + 0.5, width() - 1, 26 - 1));
}

AutomixPopover::AutomixPopover(MixerModel& model, Strip strip, QWidget* parent)
    : StripPopover(parent), model_(&model), strip_(strip), tracker_(this, [this] { refresh(); })
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const char* titles[] = { "OFF", "X", "Y" };
    for (int k = 0; k < 3; ++k) {
        AutomixKey* key = keys_[size_t(k)] = new AutomixKey(QString::fromLatin1(titles[k]), this);
        // A write that choose turns down brings up the refusal tip at the pressed key.
        connect(key, &QAbstractButton::clicked, this, [this, k, key] {
            if (!choose(k) && model_)
                EditRefusalTip::tell(key, *model_);
        });
        EditRefusalTip::tellOnRefusedPress(key, model);
        row->addWidget(keys_[size_t(k)], 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    rows()->addLayout(row);

    auto* weightRow = new QHBoxLayout;
    weightRow->addStretch(1);
    weight_ = new Knob(model, weightAddress(), Knob::Options { QStringLiteral("WEIGHT"), Theme::accent, 34, 0.5, nullptr }, this);
    weightRow->addWidget(weight_);
    rows()->addLayout(weightRow);
    // Comes last because refresh uses the keys and the knob; it also makes the first tracked
    // reads.
    refresh();
}

QString AutomixPopover::groupAddress() const
{
    return strip_.base() + QStringLiteral("/automix/group");
}

QString AutomixPopover::weightAddress() const
{
    return strip_.base() + QStringLiteral("/automix/weight");
}

void AutomixPopover::refresh()
{
    ObservationScope scope(tracker_);
    if (!model_)
        return;
    setTitle(L10n::text(QStringLiteral("{0} · 오토믹스"), model_->profile().label(strip_)));
    const QString ga = groupAddress();
    const int v = model_->i(ga);
    const bool reported = model_->known(ga);
    for (int k = 0; k < 3; ++k) {
        AutomixKey* key = keys_[size_t(k)];
        // A value of 2 lights Y alone, and 0 outlines OFF instead of lighting it. Until the group
        // is known no key is marked, so an unreported value is not shown as OFF.
        key->setLit(reported && k == v && k != 0);
        key->setOutlined(reported && k == 0 && v == 0);
        key->setEnabled(reported && model_->canWrite());
        key->setFaceOpacity(reported ? 1.0 : unknownOpacity);
    }
    const bool weightKnown = model_->known(weightAddress());
    // isVisibleTo ignores that the popover itself may not be on screen yet, which isVisible would
    // not. The popover is resized only when the knob appears or goes.
    if (weight_->isVisibleTo(this) != weightKnown) {
        weight_->setVisible(weightKnown);
        adjustSize();
    }
}

bool AutomixPopover::choose(int k)
{
    if (!model_ || !model_->known(groupAddress()) || k < 0 || k > 2)
        return false;
    return model_->setInt(groupAddress(), k);
}
