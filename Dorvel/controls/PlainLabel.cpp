/*
 * Builds a label in one call, colouring it through its palette rather than a style sheet. A given
 * parent owns the label; without one, the caller does.
 */
#include "controls/PlainLabel.h"

#include "controls/ControlFonts.h"

#include <QLabel>
#include <QPalette>

QLabel* PlainLabel::make(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent,
                         bool digits)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlFonts::font(size, weight, digits));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}
