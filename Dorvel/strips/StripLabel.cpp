/*
 * Paints one line of text at a fixed height, fitted to the width it is given. The setters store a
 * value and ask for a repaint only when it differs, and paintEvent() reads the stored values back.
 */
#include "strips/StripLabel.h"

#include "controls/shared/FaceText.h"
#include "look/ThemeFonts.h"

#include <QPainter>

StripLabel::StripLabel(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(rowHeight);
    // The width hint is ignored, so long text cannot widen the strip.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StripLabel::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    update();
}

void StripLabel::setBold(bool bold)
{
    if (bold_ == bold)
        return;
    bold_ = bold;
    update();
}

void StripLabel::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void StripLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = Theme::digitsFont(FaceText::font(fontSize, bold_ ? QFont::Bold : QFont::Medium));
    FaceText::drawFitted(painter, QRectF(rect()), text_, font, color_, Qt::AlignHCenter, 0.7);
}
