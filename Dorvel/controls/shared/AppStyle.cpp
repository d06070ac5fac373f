/*
 * Raises the width Fusion proposes for a push button when label, icon and both insets need more.
 */
#include "controls/shared/AppStyle.h"

#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const
{
    QSize fits = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (type != CT_PushButton || !button || (button->features & QStyleOptionButton::Flat) || button->text.isEmpty())
        return fits;
    QString text = button->text;
    // Drops the shortcut marker but keeps one sign of a doubled pair: "&Save" is measured as
    // "Save", "A && B" as "A & B".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int need = button->fontMetrics.horizontalAdvance(text) + 2 * keyInset;
    if (!button->icon.isNull())
        need += button->iconSize.width() + 4;
    // Only ever widens, so Fusion's minimum for short labels survives.
    fits.setWidth(std::max(fits.width(), need));
    return fits;
}
