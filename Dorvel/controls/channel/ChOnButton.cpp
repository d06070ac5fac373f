/*
 * A wide titled key that toggles one console address. A click only asks the model for the change;
 * refresh() reads the address back and sets lamp, opacity and label from it, so lit_ is never set
 * by the click itself.
 */
#include "controls/channel/ChOnButton.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/channel/ChLamp.h"
#include "model/MixerModel.h"

#include <QPainter>

ChOnButton::ChOnButton(MixerModel& model, QString title, QString address, const QColor& color, QWidget* parent)
    : ChLampKey(&model, color, 6, false, QSize(150, 26), parent)
    , title_(std::move(title))
    , address_(std::move(address))
    , color_(color)
{
    setFixedHeight(26);
    setMaximumWidth(150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (this->model() && !this->model()->toggle(address_))
            EditRefusalTip::tell(this, *this->model());
    });
    // Comes last because refresh() uses title_, address_ and color_.
    scheduleRefresh();
}

void ChOnButton::refresh()
{
    ChSwitchState state;
    if (model())
        state = ChSwitchState::of(*model(), address_);
    lit_ = state.known && state.value != 0;
    lamp()->setLit(lit_);
    lamp()->setOpacity(state.known ? 1.0 : 0.45);
    const QColor ink = ChLampKey::ink(lit_, color_);
    // Title and ink are captured by value, since the lamp keeps this function and calls it at
    // later paints.
    setInk([title = title_, ink](QPainter& p, const QRectF& r) {
        p.setPen(ink);
        p.setFont(ControlFonts::font(13, QFont::DemiBold));
        p.drawText(r, Qt::AlignCenter, title);
    });
}
