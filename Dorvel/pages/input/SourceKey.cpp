/*
 * A text key driven by callbacks. refresh() asks them for the enabled and lit states and hands the
 * lamp a new drawing function; a click runs the action with the key itself as argument.
 */
#include "pages/input/SourceKey.h"

#include "controls/ControlFonts.h"
#include "pages/input/InLamp.h"

#include <QPainter>

SourceKey::SourceKey(QString title, std::function<bool()> lit, const QColor& color,
                     std::function<void(QWidget*)> action, QWidget* parent)
    : InKey(color, QSize(54, 30), parent), title_(std::move(title)), lit_(std::move(lit)), color_(color)
{
    connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
        if (action)
            action(this);
    });
    // Called here, once title_, lit_ and color_ are set, because refresh() reads them.
    refreshNow();
}

void SourceKey::setEnabledWhen(std::function<bool()> enabled)
{
    enabled_ = std::move(enabled);
    refreshNow();
}

void SourceKey::refresh()
{
    if (enabled_)
        setEnabled(enabled_());
    const bool on = lit_ && lit_();
    shownLit_ = on;
    lamp()->setLit(on);
    const QColor ink = InLamp::ink(on, color_);
    // Captures copies, so the lamp can draw without reaching back into the key.
    lamp()->setInk([ink, title = title_](QPainter& p, const QRectF& r) {
        p.setFont(ControlFonts::font(14, QFont::Black));
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, title);
    });
}
