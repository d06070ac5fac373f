/*
 * Joins the key, the lamp and the tap tempo of one FX slot in a widget. A press goes to FXTap::tap
 * and lights the key for a moment. refresh() reads the model and the lamp anchor inside an
 * observation scope and derives the key's state, the blink and the tooltip from them. It is also
 * the tracker's callback, and it uses both children, so the constructor makes them before its
 * first call.
 */
#include "pages/fx/FXTapButton.h"

#include "controls/EditRefusalTip.h"
#include "controls/shared/LitKey.h"
#include "controls/shared/PlainTip.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "pages/fx/FXTap.h"
#include "pages/fx/TapBlink.h"

#include <QDateTime>
#include <QTimer>

namespace {

constexpr int tapFlashMs = 90;

LitKey::Face tapLampFace()
{
    LitKey::Face face;
    face.title = QStringLiteral("Tap");
    face.glow = LitKey::amber;
    face.fontSize = 12;
    face.level = 1;
    face.cornerRadius = 0;
    face.lightUp = 1;
    return face;
}

} // namespace

FXTapButton::FXTapButton(MixerModel& model, int slot, QWidget* parent)
    : QWidget(parent), model_(&model), slot_(slot), tracker_(this, [this] { refresh(); })
{
    key_ = new LitKey(QStringLiteral("Tap"), [this] { return lit_; }, LitKey::amber, 22, 12, 1, 0, this);
    // Milliseconds become seconds here, the unit in which record() measures the gap between
    // presses.
    connect(key_, &QAbstractButton::clicked, this,
            [this] { press(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0); });
    // Disabled while the console cannot take the time: a press says why.
    EditRefusalTip::tellOnRefusedPress(key_, model);
    // Made after the key, so that as the later sibling it is stacked above it.
    blink_ = new TapBlink(tapLampFace(), this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

QSize FXTapButton::sizeHint() const
{
    return QSize(46, 22);
}

void FXTapButton::resizeEvent(QResizeEvent*)
{
    key_->setGeometry(rect());
    blink_->setGeometry(rect());
}

TapBlink* FXTapButton::blink() const
{
    // The lamp object exists throughout; a period of 0, set by refresh() when there is no time,
    // counts as no lamp.
    return blink_->period() > 0 ? blink_ : nullptr;
}

void FXTapButton::press(double time)
{
    if (!model_)
        return;
    FXTap::tap(slot_, *model_, time);
    lit_ = true;
    key_->setLit(true);
    // With this widget as context, the call is dropped if the widget is destroyed before the time
    // is up.
    QTimer::singleShot(tapFlashMs, this, [this] {
        lit_ = false;
        key_->setLit(false);
    });
}

void FXTapButton::refresh()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    const std::optional<FXType> type = m.fxType(slot_);
    const std::optional<int> tp = FXTap::timeParam(type);
    QString address;
    ready_ = false;
    std::optional<double> current;
    // A time parameter implies a type, so type needs no test of its own in here. The number is
    // 1-based and the params vector 0-based, hence the - 1.
    if (tp) {
        address = FXTable::par(slot_, *tp);
        ready_ = m.known(address);
        if (ready_)
            current = type->params[size_t(*tp - 1)].value(m.f(address));
    }
    // The lamp stays in place and goes dark without a time to blink to, so
    // the key's make-up does not hang on when the console's answer came.
    if (current && *current > 0)
        blink_->setBlink(*current / 1000, TapClock::shared().anchor(slot_));
    else
        blink_->setBlink(0, 0);
    // Only an unknown time dims the key. A lost connection or a loading scene disables it at full
    // opacity.
    key_->setEnabled(ready_ && m.status() == MixerModel::Status::connected && !m.sceneLoading());
    key_->setFaceOpacity(ready_ ? 1.0 : 0.45);

    QString tip = L10n::text(QStringLiteral("두 번 이상 박자대로 누르면 그 간격이 FX {0} "), slot_);
    if (type) {
        // Without a time parameter n falls back to 1, and the tip names the type's first
        // parameter.
        const int n = tp.value_or(1);
        // A type without parameters has nothing to name but what the key sets.
        tip += n <= int(type->params.size()) ? type->params[size_t(n - 1)].n : QStringLiteral("time");
    } else {
        tip += QStringLiteral("time");
    }
    if (tp && ready_)
        tip += L10n::text(QStringLiteral(" (지금 ")) + type->params[size_t(*tp - 1)].text(m.f(address)) + u')';
    setToolTip(PlainTip::of(tip));
}
