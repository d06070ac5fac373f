#pragma once

#include <QFont>

// Type sizes of the top bar and its connection views are given in pixels of
// a 96-dpi screen, fractions included (a caption of 10.5).
namespace BarFonts {

inline QFont sized(QFont base, double pixels, QFont::Weight weight = QFont::Normal)
{
    base.setPointSizeF(pixels * 0.75);
    base.setWeight(weight);
    return base;
}

} // namespace BarFonts
