#include "presets/PresetUI.h"

#include "model/MixerModel.h"

#include <algorithm>

PresetUI& PresetUI::shared()
{
    static PresetUI* state = new PresetUI();
    return *state;
}

std::optional<PresetLibrary::Entry> PresetUI::pack(const PresetLibrary& library) const
{
    if (std::optional<PresetLibrary::Entry> chosen = library.entry(packID()))
        return chosen;
    std::vector<PresetLibrary::Entry> all = library.entries();
    if (all.empty())
        return std::nullopt;
    return std::move(all.front());
}

std::vector<DorPreset> PresetUI::shown(const PresetLibrary& library) const
{
    const std::optional<PresetLibrary::Entry> entry = pack(library);
    if (!entry)
        return {};
    std::vector<DorPreset> list = entry->displayPack().presets;
    if (const std::optional<QString>& filter = category())
        std::erase_if(list, [&](const DorPreset& p) { return p.category != *filter; });
    return list;
}

std::optional<DorPreset> PresetUI::preset(const PresetLibrary& library) const
{
    const std::optional<PresetLibrary::Entry> entry = pack(library);
    const std::optional<QString>& id = presetID();
    if (!entry || !id)
        return std::nullopt;
    for (DorPreset& p : entry->displayPack().presets) {
        if (p.id == *id)
            return std::move(p);
    }
    return std::nullopt;
}

std::vector<Strip> PresetUI::channels(const MixerModel& model)
{
    std::vector<Strip> list;
    for (const Strip& s : model.profile().inputs()) {
        if (s.is(Strip::Kind::ch))
            list.push_back(s);
    }
    return list;
}

void PresetUI::repair(const MixerModel& model, const PresetLibrary& library)
{
    const Strip selected = model.selected();
    const std::vector<Strip> offered = channels(model);
    if (selected.is(Strip::Kind::ch))
        setTarget(selected);
    else if (std::find(offered.begin(), offered.end(), target()) == offered.end())
        setTarget(offered.empty() ? Strip::ch(1) : offered.front());

    if (!library.entry(packID())) {
        const std::vector<PresetLibrary::Entry> all = library.entries();
        setPackID(all.empty() ? std::nullopt : std::optional<QString>(all.front().pack.id));
    }
    if (!preset(library)) {
        const std::vector<DorPreset> list = shown(library);
        setPresetID(list.empty() ? std::nullopt : std::optional<QString>(list.front().id));
    }
}
