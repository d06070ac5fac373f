#pragma once

#include "observation/Observation.h"
#include "presets/PresetLibrary.h"

#include "console/Strip.h"
#include "presets/DorPreset.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class MixerModel;
class PresetShelf;

// The preset sheet's selection, kept outside the sheet so it survives
// closing and reopening and can be staged from outside (the screenshot
// harness). Every field is observed; storing an equal value wakes nobody.
// Ids may name packs or presets that are gone: the derived values fall back
// and `repair` mends the ids when the sheet is shown.
class PresetUI {
public:
    PresetUI() = default;
    static PresetUI& shared();

    const std::optional<QString>& packID() const { return packID_.get(); }
    void setPackID(std::optional<QString> v) { packID_.set(std::move(v)); }
    const std::optional<QString>& category() const { return category_.get(); }
    void setCategory(std::optional<QString> v) { category_.set(std::move(v)); }
    const std::optional<QString>& presetID() const { return presetID_.get(); }
    void setPresetID(std::optional<QString> v) { presetID_.set(std::move(v)); }
    bool confirm() const { return confirm_.get(); }
    void setConfirm(bool v) { confirm_.set(v); }
    bool saving() const { return saving_.get(); }
    void setSaving(bool v) { saving_.set(v); }
    Strip target() const { return target_.get(); }
    void setTarget(const Strip& v) { target_.set(v); }

    // The chosen pack, else the library's first; none for an empty library.
    std::optional<PresetLibrary::Entry> pack(const PresetLibrary& library) const;
    // The same pack as the lists read it: shared, nothing copied.
    std::shared_ptr<const PresetShelf> shelf(const PresetLibrary& library) const;
    // The chosen pack's presets as shown, filtered by the category.
    std::vector<DorPreset> shown(const PresetLibrary& library) const;
    // The chosen preset among all of the pack's presets (a filter does not
    // hide it).
    std::optional<DorPreset> preset(const PresetLibrary& library) const;
    // The console's input channels, in order.
    static std::vector<Strip> channels(const MixerModel& model);
    // Mends target, pack and preset before the sheet is shown.
    void repair(const MixerModel& model, const PresetLibrary& library);

private:
    Observed<std::optional<QString>> packID_ { PresetLibrary::builtinPackId };
    Observed<std::optional<QString>> category_;
    Observed<std::optional<QString>> presetID_;
    Observed<bool> confirm_ { false };
    Observed<bool> saving_ { false };
    Observed<Strip> target_ { Strip::ch(1) };
};
