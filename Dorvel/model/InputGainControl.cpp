/*
 * Picks the console parameter that acts as a strip's input gain, with its dB range, and formats a
 * normalised value of it as text. A headamp comes first; the digital trim is offered only on an
 * X32-family strip without one, and only once its source index is known to be -1.
 */
#include "model/InputGainControl.h"

#include "model/MixerModel.h"
#include "x32/X32Address.h"
#include "xair/XR18Choices.h"

#include <algorithm>
#include <cmath>

QString InputGainControl::describe(double x) const
{
    const double clamped = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
    const double db = std::round((low + (high - low) * clamped) * 10.0) / 10.0;
    QString text = QString::number(db, 'f', 1);
    // On the trim, x = 0.499 gives -0.036 dB, which rounds to negative zero. That passes db >= 0,
    // so the text is checked as well.
    if (db >= 0 && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('+'));
    return isTrim ? QStringLiteral("Trim ") + text : text;
}

std::optional<InputGainControl> MixerModel::inputGainControl(const Strip& strip)
{
    const MixerProfile& prof = profile();
    std::optional<int> ha;
    if (strip.is(Strip::Kind::aux)) {
        const std::vector<int> aux = auxHeadamps();
        if (!aux.empty())
            ha = aux.front();
    } else {
        ha = headamp(strip);
    }
    if (ha) {
        const bool line = !prof.isX32() && *ha >= 17;
        return InputGainControl { XR18::headampGain(*ha), -12.0, line ? 20.0 : 60.0, false };
    }
    if (!prof.isX32() || !prof.has(strip))
        return std::nullopt;
    const std::optional<QString> index = X32::haIndex(strip);
    if (!index)
        return std::nullopt;
    const ParamBox::Value& v = box(*index).v();
    if (!v || v->asInt() != -1)
        return std::nullopt;
    return InputGainControl { strip.base() + QStringLiteral("/preamp/trim"), -18.0, 18.0, true };
}
