/*
 * Hands out the shared fonts by reference from function-local statics, so callers never copy or
 * free them, while colours are computed on each call.
 */
#include "pages/dynamics/DynText.h"

#include "controls/ControlFonts.h"

namespace DynText {

const QFont& title()
{
    static const QFont font = ControlFonts::font(13, QFont::DemiBold);
    return font;
}

const QFont& label()
{
    static const QFont font = ControlFonts::font(12, QFont::Medium);
    return font;
}

QColor labelColor()
{
    QColor c = Theme::text;
    // Multiplies the theme colour's own alpha instead of replacing it, so a translucent text
    // colour stays proportionally fainter.
    c.setAlphaF(c.alphaF() * 0.75f);
    return c;
}

const QFont& scale()
{
    static const QFont font = ControlFonts::font(10.5, QFont::Medium, true);
    return font;
}

QColor scaleColor()
{
    return QColor::fromRgbF(1, 1, 1, 0.62f);
}

const QFont& value()
{
    static const QFont font = ControlFonts::font(14, QFont::DemiBold, true);
    return font;
}

const QFont& valueNS()
{
    return value();
}

} // namespace DynText
