/*
 * Gives both headings their font and colour through the label's palette. tintLabel() multiplies
 * the alpha a colour already has, and setOpacity() starts from the theme's text colour on each
 * call, so repeated dimming does not add up: 0.45 gives 0.82 * 0.45 = 0.369 of that alpha.
 */
#include "pages/main/MainTitles.h"

#include "controls/ControlFonts.h"
#include "look/Theme.h"

namespace {

void mainTitleLook(QLabel& label, double size, double alpha)
{
    label.setTextFormat(Qt::PlainText);
    label.setFont(ControlFonts::font(size, QFont::DemiBold));
    tintLabel(label, Theme::text, alpha);
}

} // namespace

void tintLabel(QLabel& label, QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

void SubTitle::setOpacity(double opacity)
{
    tintLabel(*this, Theme::text, 0.82 * opacity);
}

MainTitle::MainTitle(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    mainTitleLook(*this, 15, 1.0);
}

SubTitle::SubTitle(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    mainTitleLook(*this, 13.5, 0.82);
}
