/*
 * Draws and measures push buttons that are not flat, and hands the rest to Fusion. One test
 * decides for both drawing and sizing, and both use the same font, stripped label and icon gap, so
 * the measured size matches what is painted. The destructive mark is stored on the button itself
 * as a dynamic property and read back at paint time.
 */
#include "controls/shared/DorButtonStyle.h"

#include "controls/shared/FaceText.h"
#include "look/Theme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace {

const char* const destructiveProperty = "dorDestructive";
constexpr qreal iconGap = 5;

// Mostly transparent, so it needs an opaque face beneath it; drawControl paints that first.
QColor pressedFill()
{
    QColor c = Theme::accent;
    c.setAlphaF(0.16f);
    return c;
}

} // namespace

DorButtonStyle::DorButtonStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void DorButtonStyle::setDestructive(QAbstractButton* button, bool destructive)
{
    if (!button)
        return;
    button->setProperty(destructiveProperty, destructive);
    // A dynamic property does not repaint the widget by itself.
    button->update();
}

bool DorButtonStyle::isDestructive(const QWidget* button)
{
    return button && button->property(destructiveProperty).toBool();
}

bool DorButtonStyle::styled(const QStyleOption* option, const QWidget* widget)
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || (button->features & QStyleOptionButton::Flat))
        return false;
    // Without a widget the option alone decides. With one, it must be a real QPushButton, so other
    // controls that borrow the option keep the base look.
    return !widget || qobject_cast<const QPushButton*>(widget);
}

void DorButtonStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The face follows the pointer.
    if (qobject_cast<QPushButton*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void DorButtonStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element != CE_PushButton || !styled(option, widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const bool enabled = option->state & State_Enabled;
    const bool pressed = option->state & State_Sunken;
    const bool hovered = option->state & State_MouseOver;

    painter->save();
    // Multiplied into the painter's present opacity, so a fade set by the caller still applies;
    // restore at the end brings it back.
    painter->setOpacity(painter->opacity() * (enabled ? 1.0 : disabledOpacity));
    const QRectF face = QRectF(option->rect);
    // Pressed wins over hovered, and a disabled button does not react to the pointer.
    const QColor fill = pressed ? pressedFill() : (hovered && enabled ? Theme::raised : Theme::panel);
    if (pressed) {
        // The tint lies over the resting face so it reads on any background.
        FaceText::frame(*painter, face, radius, Theme::panel, Qt::transparent);
    }
    FaceText::frame(*painter, face, radius, fill, Theme::edge);

    const QFont font = FaceText::font(fontSize, QFont::DemiBold);
    const QColor ink = isDestructive(widget) ? Theme::mute : Theme::text;
    QString text = button->text;
    // Removes shortcut markers exactly as sizeFromContents does; if the two differed, the label
    // would no longer fit its measured width.
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const qreal textWidth = FaceText::width(font, text);
    const bool hasIcon = !button->icon.isNull();
    const QSize iconSize = hasIcon ? button->iconSize : QSize();
    // Icon and label are centred as one block. A 40 wide label with a 16 wide icon makes 40 + 16 +
    // 5 = 61, so drawing starts 30.5 left of the centre. An icon alone gets no gap.
    const qreal total = textWidth + (hasIcon ? iconSize.width() + (text.isEmpty() ? 0 : iconGap) : 0);
    qreal x = face.center().x() - total / 2;
    if (hasIcon) {
        // Asks for the pixmap at the device's pixel ratio so it stays sharp on dense screens; the
        // target rectangle remains in logical units.
        const QPixmap pm = button->icon.pixmap(iconSize, painter->device() ? painter->device()->devicePixelRatioF() : 1.0,
                                               enabled ? QIcon::Normal : QIcon::Disabled);
        painter->drawPixmap(QRectF(x, face.center().y() - iconSize.height() / 2.0, iconSize.width(), iconSize.height()), pm,
                            QRectF(pm.rect()));
        x += iconSize.width() + iconGap;
    }
    // One spare unit guards against rounding in the measured width, while the right margin still
    // caps the area when the button is narrower than its content.
    const QRectF textArea(x, face.top(), std::min(textWidth + 1, face.right() - horizontalMargin - x), face.height());
    FaceText::drawFitted(*painter, textArea, text, font, ink, Qt::AlignLeft, 1.0);
    // The ring appears only when focus came by keyboard, not after a click.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
        FaceText::focusRing(*painter, face, radius);
    painter->restore();
}

QSize DorButtonStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const
{
    if (type != CT_PushButton || !styled(option, widget))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const QFont font = FaceText::font(fontSize, QFont::DemiBold);
    QString text = button->text;
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    qreal w = FaceText::width(font, text);
    qreal h = FaceText::height(font);
    if (!button->icon.isNull()) {
        w += button->iconSize.width() + (text.isEmpty() ? 0 : iconGap);
        h = std::max<qreal>(h, button->iconSize.height());
    }
    // Rounded up so fractions of the text are not lost. A content height of 15 gives 23 and is
    // raised to 28; a 24 high icon gives 32.
    return QSize(int(std::ceil(w + 2 * horizontalMargin)), int(std::ceil(std::max(h + 8, minimumHeight))));
}
