/*
 * Shows one integer address on a lamp and toggles it on a click. The click handler does not touch
 * the lamp: refresh() relights it when the observed value changes.
 */
#include "pages/input/InToggleKey.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"
#include "pages/input/InLamp.h"

InToggleKey::InToggleKey(MixerModel& model, QString address, Icon icon, QSize size, const QColor& color,
                         QWidget* parent)
    : InKey(color, size, parent), model_(&model), address_(std::move(address)), icon_(std::move(icon)), color_(color)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_ && !address_.isEmpty() && !model_->toggle(address_))
            EditRefusalTip::tell(this, *model_);
    });
    // Runs after the initialisers because refresh() needs the model, address and icon; it also
    // makes the first observation.
    refreshNow();
}

void InToggleKey::refresh()
{
    if (!model_)
        return;
    // An empty address counts as unknown, which leaves the key disabled and unlit.
    const bool known = !address_.isEmpty() && model_->known(address_);
    bool lit = false;
    if (!address_.isEmpty()) {
        if (const ParamBox::Value& v = model_->box(address_).v()) {
            if (const std::optional<int64_t> n = v->asInt())
                lit = *n != 0;
        }
    }
    lit_ = lit;
    setEnabled(known);
    lamp()->setLit(lit);
    lamp()->setOpacity(known ? 1.0 : 0.45);
    const QColor ink = InLamp::ink(lit, color_);
    lamp()->setInk([ink, icon = icon_](QPainter& p, const QRectF& r) {
        if (icon)
            icon(p, r, ink);
    });
}
