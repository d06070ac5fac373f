/*
 * Resolves the stored selection ids against the library as it stands now. Pack, list and preset
 * queries all go through shelf(), so they agree on one pack even when the stored id matches none.
 * These queries leave the ids alone; repair() is what writes corrected ones back.
 */
#include "presets/PresetUI.h"

#include "model/MixerModel.h"
#include "presets/PresetShelf.h"

#include <algorithm>

PresetUI& PresetUI::shared()
{
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static PresetUI* state = new PresetUI();
    return *state;
}

std::shared_ptr<const PresetShelf> PresetUI::shelf(const PresetLibrary& library) const
{
    const std::vector<std::shared_ptr<const PresetShelf>>& all = library.shelves();
    if (const std::optional<QString>& id = packID()) {
        for (const std::shared_ptr<const PresetShelf>& s : all) {
            if (s->entry().pack.id == *id)
                return s;
        }
    }
    return all.empty() ? nullptr : all.front();
}

std::optional<PresetLibrary::Entry> PresetUI::pack(const PresetLibrary& library) const
{
    const std::shared_ptr<const PresetShelf> s = shelf(library);
    return s ? std::optional<PresetLibrary::Entry>(s->entry()) : std::nullopt;
}

std::vector<DorPreset> PresetUI::shown(const PresetLibrary& library) const
{
    const std::shared_ptr<const PresetShelf> s = shelf(library);
    if (!s)
        return {};
    std::vector<DorPreset> list;
    for (const int i : s->shown(category()))
        list.push_back(s->display().presets[size_t(i)]);
    return list;
}

std::optional<DorPreset> PresetUI::preset(const PresetLibrary& library) const
{
    const std::shared_ptr<const PresetShelf> s = shelf(library);
    // p points into the shelf, so s has to stay alive until the preset has been copied out.
    const DorPreset* p = s ? s->preset(presetID()) : nullptr;
    return p ? std::optional<DorPreset>(*p) : std::nullopt;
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

// The pack is mended before the preset, because both preset() and shown() resolve through
// packID(). The category is left as it is, so a filter that keeps nothing leaves the preset id
// empty.
void PresetUI::repair(const MixerModel& model, const PresetLibrary& library)
{
    const Strip selected = model.selected();
    const std::vector<Strip> offered = channels(model);
    // A selected input channel replaces the stored target. Otherwise the target is kept while
    // still offered, then falls back to the first channel, or to channel 1 when there are none.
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
