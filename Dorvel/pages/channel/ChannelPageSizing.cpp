/*
 * Finds the scale first, then sizes the cards in unscaled points, with every result held to the
 * minimums.
 */
#include "pages/channel/ChannelPageSizing.h"

#include <algorithm>
#include <cmath>

ChannelPageSizing ChannelPageSizing::fit(double width, double height, int cards)
{
    const int n = std::max(cards, 1);
    const double w = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    const double h = std::isfinite(height) ? std::max(height, 0.0) : 0.0;
    const double minWidth = n * minimumCard + (n - 1) * gap;
    const double sx = w / minWidth;
    const double sy = h / minimumHeight;
    double s = 1;
    if (sy < 1)
        s = std::min(sx, sy);
    else if (sx < 1)
        s = sx;
    // Four cards need 664: a width of 600 gives 0.904 and is shrunk, while 500 gives 0.753, keeps
    // scale 1 and scrolls over a contentWidth of 664.
    const double scale = (s >= 0.85 && s < 1) ? s : 1.0;

    ChannelPageSizing out;
    out.scale = scale;
    const double W = w / scale;
    const double H = h / scale;
    out.cardWidth = std::clamp((W - (n - 1) * gap) / n, minimumCard, widestCard);
    out.height = std::max(H, minimumHeight);
    out.contentWidth = std::max(W, n * out.cardWidth + (n - 1) * gap);
    return out;
}
