/*
 * Divides the row's width between bank area, spare gap, separator and masters, and picks the
 * strips pinned at the right end.
 */
#include "strips/X32Layout.h"

#include "console/MixerProfile.h"
#include "model/MixerModel.h"

#include <algorithm>

X32Layout::X32Layout(double total, int count, int masters)
{
    const MixerProfile& xr18 = MixerProfile::xr18();
    const double n = xr18.channels + 1 + std::max(xr18.fxReturns, xr18.dcas) + 1;
    const double width = total + 70 + 4 + 176 - 156;
    w = std::max(narrowest, (width - 8 - gap * (n + 1)) / n);

    const double avail = total - separator - gap * std::max(masters - 1, 0);
    const double c = std::max(count, 1);
    content = c * w + gap * (c - 1);
    const double candidate = std::max(avail - masters * w, w);
    // Half a point of slack keeps rounding from turning scrolling on. At total 1000 with 16 strips
    // and two masters, w is 48, content 813 and candidate 895, so nothing scrolls and 82 stay
    // spare.
    scroll = candidate + 0.5 < content;
    viewport = scroll ? candidate : content;
    spare = std::max(0.0, avail - viewport - masters * w);
}

std::vector<Strip> X32Layout::masters(const MixerModel& model)
{
    std::vector<Strip> out;
    if (model.profile().hasMono)
        out.push_back(Strip::mono());
    if (const std::optional<int> dca = model.dcaSelect())
        out.push_back(Strip::dca(*dca));
    else
        out.push_back(model.target().strip());
    return out;
}
