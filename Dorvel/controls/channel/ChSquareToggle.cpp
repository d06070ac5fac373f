/*
 * A small key for one on/off address, faced with a glyph, an icon or a short title. Clicks go to
 * the model's toggle(), and refresh() reads the state back into lamp, opacity and ink.
 */
#include "controls/channel/ChSquareToggle.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/graph/LowCutGlyph.h"
#include "controls/channel/ChLamp.h"
#include "look/Icons.h"
#include "model/MixerModel.h"

#include <QPainter>

ChSquareToggle::ChSquareToggle(MixerModel& model, std::optional<QString> address, Face face, const QColor& color,
                               double width, double height, QWidget* parent)
    : ChLampKey(&model, color, 5, false, QSize(int(width), int(height)), parent)
    , address_(std::move(address))
    , face_(std::move(face))
    , color_(color)
{
    setFixedSize(int(width), int(height));
    setEnabled(address_.has_value());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (address_ && this->model() && !this->model()->toggle(*address_))
            EditRefusalTip::tell(this, *this->model());
    });
    scheduleRefresh();
}

void ChSquareToggle::refresh()
{
    ChSwitchState state;
    if (address_ && model())
        state = ChSwitchState::of(*model(), *address_);
    lit_ = state.known && state.value != 0;
    lamp()->setLit(lit_);
    // The missing address is tested first, because known is false then too and would give 0.45.
    lamp()->setOpacity(!address_ ? 0.3 : (state.known ? 1.0 : 0.45));
    const QColor ink = ChLampKey::ink(lit_, color_);
    // The face is copied into the function the lamp keeps. The glyph wins over the symbol, and the
    // symbol over the title.
    setInk([face = face_, ink](QPainter& p, const QRectF& r) {
        if (face.hpfIcon) {
            LowCutGlyph::paintCentred(p, r, ink, 18);
        } else if (!face.symbol.isEmpty()) {
            const int side = 15;
            // Made at the device's pixel ratio to stay sharp on dense screens, then placed by its
            // logical side, 7.5 points left of and above the centre.
            const QPixmap icon = Icons::pixmap(face.symbol, side, ink, p.device()->devicePixelRatioF());
            p.drawPixmap(QPointF(r.center().x() - side / 2.0, r.center().y() - side / 2.0), icon);
        } else {
            p.setPen(ink);
            p.setFont(ControlFonts::font(12.5, QFont::Bold));
            p.drawText(r, Qt::AlignCenter, face.title);
        }
    });
}
