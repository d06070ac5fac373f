/*
 * Forces plain text, so markup characters in a heading appear literally, and recolours only the
 * label's text role.
 */
#include "pages/dynamics/DynTitle.h"

#include "look/Theme.h"
#include "pages/dynamics/DynText.h"

DynTitle::DynTitle(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFont(DynText::title());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Theme::text);
    setPalette(pal);
}
