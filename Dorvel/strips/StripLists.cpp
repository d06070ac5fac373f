/*
 * Builds lists of strips, and one colour, by asking the model's profile, view choices and banks
 * afresh on each call. Nothing is cached here, so a result is a snapshot that the caller has to
 * ask for again after a change. The two X Air lists are two parts of one console, while the X32
 * list stands alone.
 */
#include "strips/StripLists.h"

#include "model/MixerModel.h"
#include "look/Theme.h"

#include <algorithm>

namespace StripLists {

std::vector<Strip> xairFront(MixerModel& model)
{
    std::vector<Strip> out;
    for (const int n : MixerProfile::nums(model.profile().channels))
        out.push_back(Strip::ch(n));
    out.push_back(Strip::aux());
    return out;
}

std::vector<Strip> xairLayer(MixerModel& model)
{
    const MixerProfile& p = model.profile();
    if (model.viewChoices().faderLayer() == FaderLayer::dca)
        return p.dcaStrips();
    std::vector<Strip> out;
    for (const int n : MixerProfile::nums(p.fxReturns))
        out.push_back(Strip::fxrtn(n));
    return out;
}

std::vector<Strip> visibleX32(MixerModel& model)
{
    if (!model.workspaceBank())
        return model.bank().strips(model);
    const MixerProfile& p = model.profile();
    const std::vector<Strip> mains = p.mainStrips();
    std::vector<Strip> out;
    for (const Strip& s : model.workspaceChannels()) {
        if (p.has(s) && std::find(mains.begin(), mains.end(), s) == mains.end())
            out.push_back(s);
    }
    return out;
}

QColor tint(MixerModel& model, const SendTarget& target)
{
    if (target.kind() == SendTarget::Kind::main)
        return Theme::accent;
    const Strip strip = target.strip();
    const ParamBox::Value& v = model.box(strip.base() + QStringLiteral("/config/color")).v();
    const std::optional<int64_t> c = v ? v->asInt() : std::nullopt;
    const int64_t colour = c.value_or(0);
    // Multiples of 8 count as uncoloured, so 0, 8 and 16 go on to the defaults below, as does a
    // colour not yet reported, which was set to 0. Index 11 leaves 3 and keeps its console colour.
    if (colour % 8 != 0)
        return Theme::strip(int(colour));
    const QColor blue = QColor::fromRgbF(0.36f, 0.55f, 0.98f);
    if (target.kind() == SendTarget::Kind::fx)
        return blue;
    return model.profile().buses == 16 && target.number() >= 13 ? blue : Theme::solo;
}

} // namespace StripLists
