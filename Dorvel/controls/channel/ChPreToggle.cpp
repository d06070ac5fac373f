/*
 * A key that shows and flips a pre/post position, where 0 is PRE. refresh() reads the address into
 * known_ and pre_, and the click handler works from those two, so a click writes the opposite of
 * what the key last showed.
 */
#include "controls/channel/ChPreToggle.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/channel/ChLamp.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>

ChPreToggle::ChPreToggle(MixerModel& model, QString address, QString what, QWidget* parent)
    : ChLampKey(&model, Theme::accent, 5, false, QSize(38, 26), parent), address_(std::move(address)), what_(std::move(what))
{
    setFixedSize(38, 26);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // At PRE this writes 1, at POST it writes 0. A stored 3 counts as POST and so goes to 0.
        if (known_ && this->model() && !this->model()->setInt(address_, pre_ ? 1 : 0))
            EditRefusalTip::tell(this, *this->model());
    });
    scheduleRefresh();
}

void ChPreToggle::refresh()
{
    ChSwitchState state;
    if (model())
        state = ChSwitchState::of(*model(), address_);
    // If the model is gone, state keeps its defaults, so the key goes dark, dim and disabled.
    known_ = state.known;
    pre_ = state.known && state.value == 0;
    setEnabled(known_);
    lamp()->setLit(pre_);
    lamp()->setOpacity(known_ ? 1.0 : 0.45);
    const QColor ink = ChLampKey::ink(pre_, Theme::accent);
    setInk([ink](QPainter& p, const QRectF& r) {
        p.setPen(ink);
        p.setFont(ControlFonts::font(11, QFont::Bold));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("PRE"));
    });
    const QString where = pre_ ? L10n::text(QStringLiteral("PRE (EQ 앞)")) : L10n::text(QStringLiteral("POST (EQ 뒤)"));
    setToolTip(L10n::text(QStringLiteral("{0} 위치: {1} — 누르면 바꿈 ({2})"), what_, where, address_));
}
