/*
 * Turns a strip's cached EQ, low-cut and analyser parameters into values the EQ display can use.
 * Raw cell values pass through the small summary helpers, which replace missing ones with
 * defaults, and are then scaled to dB, Hz and Q. Cells may be empty until the console has reported
 * them, so code that dereferences a value directly checks known() first. The analyser's pre/post
 * choice is read and written through a different parameter on the X32 than on the other consoles.
 */
#include "model/MixerModel.h"
#include "model/StripEQ.h"

#include "console/Law.h"
#include "xair/XR18Choices.h"

#include <algorithm>

namespace {

// A gain cell's dB: -15 without a value or at or below 0, +15 from 1 up.
double summaryGainDB(const ParamBox::Value& v)
{
    const std::optional<float> x = v ? v->asFloat() : std::nullopt;
    if (!x || *x <= 0)
        return -15.0;
    // The raw range 0 to 1 spans 30 dB around zero: 0.5 gives 0 dB and 0.75 gives +7.5 dB.
    return std::min(double(*x), 1.0) * 30.0 - 15.0;
}

double summaryFloat(const ParamBox::Value& v)
{
    const std::optional<float> x = v ? v->asFloat() : std::nullopt;
    return x ? double(*x) : 0.0;
}

} // namespace

MixerModel::EQSummary MixerModel::summaryEQ(const Strip& strip)
{
    const QString base = strip.base();
    EQSummary out;
    const bool geqPossible = !profile().isX32() && (strip.is(Strip::Kind::bus) || strip.is(Strip::Kind::lr));
    if (geqPossible && known(base + QStringLiteral("/eq/mode"))) {
        const std::optional<int64_t> mode = box(base + QStringLiteral("/eq/mode")).v()->asInt();
        if (mode && *mode != 0) {
            out.geq = true;
            out.bands.reserve(XR18::geqHz.size());
            // In graphic mode these fixed-frequency bands replace the parametric ones entirely;
            // only the gain is read from the console.
            for (size_t i = 0; i < XR18::geqHz.size(); ++i)
                out.bands.push_back({ 2, XR18::geqHz[i], summaryGainDB(box(XR18::geq(strip, int(i))).v()), 4.3 });
            return out;
        }
    }
    // At least one band is read even if the strip reports none, so the summary is never empty.
    const int count = std::max(strip.eqBands(), 1);
    out.bands.reserve(size_t(count));
    for (int n = 1; n <= count; ++n) {
        const QString q = base + QStringLiteral("/eq/") + QString::number(n) + QLatin1Char('/');
        const ParamBox::Value& type = box(q + QStringLiteral("type")).v();
        const std::optional<int64_t> t = type ? type->asInt() : std::nullopt;
        EQCore::Band band;
        band.type = t ? int(*t) : 0;
        band.f = Law::log(summaryFloat(box(q + QStringLiteral("f")).v()), 20, 20000);
        band.g = summaryGainDB(box(q + QStringLiteral("g")).v());
        // The range runs downwards, from 10 to 0.3, so a larger raw value means a wider band.
        band.q = Law::log(summaryFloat(box(q + QStringLiteral("q")).v()), 10, 0.3);
        out.bands.push_back(band);
    }
    return out;
}

// An unknown slope stays nullopt, while a known but non-integer one becomes 0; the family overload
// receives that difference.
int EQCore::lowCutSlope(MixerModel& model, const Strip& strip)
{
    const QString address = strip.base() + QStringLiteral("/preamp/hpslope");
    std::optional<int64_t> hpslope;
    if (model.known(address))
        hpslope = model.box(address).v()->asInt().value_or(0);
    return lowCutSlope(model.profile().family, hpslope);
}

std::vector<EQCore::Coef> EQCore::lowCutCoefs(MixerModel& model, const Strip& strip)
{
    // An empty result means no filter: the strip is not a channel, or its low cut is off or not
    // yet reported.
    if (!strip.is(Strip::Kind::ch))
        return {};
    const ParamBox::Value& on = model.box(strip.base() + QStringLiteral("/preamp/hpon")).v();
    const std::optional<int64_t> hpon = on ? on->asInt() : std::nullopt;
    if (!hpon || *hpon == 0)
        return {};
    const double f = lowCutHz(summaryFloat(model.box(strip.base() + QStringLiteral("/preamp/hpf")).v()));
    return lowCut(f, lowCutSlope(model, strip), 48000);
}

// Returns nullopt while the address is unknown. On the X32 the source number carries the position:
// 97 counts as pre, 98 as post.
std::optional<bool> MixerModel::rtaPre()
{
    const MixerProfile& prof = profile();
    const QString address = prof.isX32() ? prof.rtaSourceAddress() : prof.rtaPosAddress();
    if (!known(address))
        return std::nullopt;
    const std::optional<int64_t> v = box(address).v()->asInt();
    if (!v)
        return true;
    return prof.isX32() ? *v < 98 : *v == 0;
}

// The strip matters only on the X32, where source and position are set together.
void MixerModel::setRTAPre(bool pre, const Strip& strip)
{
    if (profile().isX32()) {
        setRTASource(strip, !pre);
        return;
    }
    setInt(profile().rtaPosAddress(), pre ? 0 : 1);
}
