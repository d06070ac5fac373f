#include "controls/DynShape.h"

#include "console/Strip.h"
#include "model/MixerModel.h"
#include "xair/XR18Choices.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell's float seen as a position: nothing, text, 0 and below are the
// bottom of the range, above 1 the top.
double dynPosition(MixerModel& model, const QString& address)
{
    return std::clamp(model.f(address), 0.0, 1.0);
}

// The ratio list's entry at the cell's integer (clamped to the list) as a
// number; 3 when the entry is not one.
double dynRatio(MixerModel& model, const QString& address)
{
    const QStringList& ratios = XR18::ratios();
    if (ratios.isEmpty())
        return 3;
    const int index = std::clamp(model.i(address), 0, int(ratios.size()) - 1);
    bool ok = false;
    const double ratio = ratios[index].toDouble(&ok); // C locale whatever the user's
    return ok && std::isfinite(ratio) ? ratio : 3;
}

} // namespace

DynShape::DynShape(MixerModel& model, const Strip& strip, bool gate)
    : gate(gate)
{
    const QString prefix = strip.base() + (gate ? QStringLiteral("/gate/") : QStringLiteral("/dyn/"));
    on = model.i(prefix + QStringLiteral("on")) != 0;
    const double thrAt = dynPosition(model, prefix + QStringLiteral("thr"));
    thr = gate ? -80 + 80 * thrAt : -60 + 60 * thrAt;
    range = 3 + 57 * dynPosition(model, prefix + QStringLiteral("range"));
    ratio = dynRatio(model, prefix + QStringLiteral("ratio"));
    knee = 4 * (5 * dynPosition(model, prefix + QStringLiteral("knee")));
    const int mode = model.i(prefix + QStringLiteral("mode"));
    if (gate) {
        mg = 0;
        const QStringList& modes = XR18::gateModes();
        gateMode = mode >= 0 && mode < modes.size() ? modes[mode] : QStringLiteral("GATE");
        expand = false;
        mix = 1;
    } else {
        mg = 24 * dynPosition(model, prefix + QStringLiteral("mgain"));
        gateMode = QStringLiteral("GATE");
        expand = mode == 1;
        // Nothing heard yet: the whole signal goes through the compressor.
        const QString mixAddress = prefix + QStringLiteral("mix");
        mix = model.known(mixAddress) ? std::clamp(model.f(mixAddress), 0.0, 1.0) : 1.0;
    }
}

double DynShape::out(double x) const
{
    if (!on)
        return x;
    if (gate) {
        int factor = 0;
        if (gateMode == QLatin1String("EXP2"))
            factor = 2;
        else if (gateMode == QLatin1String("EXP3"))
            factor = 3;
        else if (gateMode == QLatin1String("EXP4"))
            factor = 4;
        if (factor != 0)
            return x < thr ? std::max(thr + factor * (x - thr), x - range) : x;
        if (gateMode == QLatin1String("DUCK"))
            return x > thr ? x - range : x;
        return x < thr ? x - range : x;
    }

    double y = x;
    if (expand) {
        if (x < thr)
            y = thr + (x - thr) * ratio;
    } else {
        const double d = x - thr;
        const double h = knee / 2;
        if (knee > 0 && std::abs(d) < h)
            y = x + (1 / ratio - 1) * (d + h) * (d + h) / (2 * knee);
        else if (d > 0)
            y = thr + d / ratio;
    }
    const double z = y + mg;
    if (mix >= 0.999)
        return z;
    // Parallel compression: the dry and processed signals add as amplitudes.
    const double sum = (1 - mix) * std::pow(10.0, x / 20) + mix * std::pow(10.0, z / 20);
    return 20 * std::log10(std::max(sum, 1e-9));
}
