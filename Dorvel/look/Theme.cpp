#include "look/Theme.h"

QColor Theme::strip(int colorNumber)
{
    // Truncating remainder: negative numbers stay negative and read as off.
    switch (colorNumber % 8) {
    case 1: return detail::rgb(0.93, 0.3, 0.3);
    case 2: return detail::rgb(0.35, 0.82, 0.42);
    case 3: return detail::rgb(0.96, 0.8, 0.28);
    case 4: return detail::rgb(0.36, 0.55, 0.98);
    case 5: return detail::rgb(0.86, 0.42, 0.9);
    case 6: return detail::rgb(0.32, 0.82, 0.92);
    case 7: return detail::grey(0.9);
    default: return detail::grey(0.35);
    }
}
