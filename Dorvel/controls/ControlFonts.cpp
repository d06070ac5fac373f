/*
 * Builds a control's font from the application font, sized through the primary screen's logical
 * dpi.
 */
#include "controls/ControlFonts.h"

#include "look/ThemeFonts.h"

#include <QGuiApplication>
#include <QScreen>

QFont ControlFonts::font(double size, QFont::Weight weight, bool digits)
{
    QFont f = QGuiApplication::font();
    double dpi = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInchY() > 0)
        dpi = screen->logicalDotsPerInchY();
    // At 96 dpi a size of 12 becomes 9 points, which is 12 pixels.
    f.setPointSizeF(size * 72.0 / dpi);
    f.setWeight(weight);
    return digits ? Theme::digitsFont(f) : f;
}
