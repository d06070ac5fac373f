/*
 * The constructor indexes one library entry in a single pass, and later calls only look up the
 * results. Both hashes hold positions in display_.presets, not pointers, so they stay correct when
 * a shelf is copied but would go stale if that vector were reordered.
 */
#include "presets/PresetShelf.h"

#include "presets/DorPresetCategory.h"

#include <set>

// entry_ must stay declared before display_, which is computed from the member once the parameter
// has been moved from.
PresetShelf::PresetShelf(PresetLibrary::Entry entry)
    : entry_(std::move(entry))
    , display_(entry_.displayPack())
{
    const std::vector<DorPreset>& presets = display_.presets;
    all_.reserve(presets.size());
    for (int i = 0; i < int(presets.size()); ++i) {
        all_.push_back(i);
        byCategory_[presets[size_t(i)].category].push_back(i);
        if (!byId_.contains(presets[size_t(i)].id)) // the first of an id counts
            byId_.insert(presets[size_t(i)].id, i);
    }
    categories_ = categoriesOf(presets);
}

QStringList PresetShelf::categoriesOf(const std::vector<DorPreset>& presets)
{
    std::set<QString> present;
    for (const DorPreset& p : presets)
        present.insert(p.category);
    QStringList list;
    // Erasing each match leaves only unknown ids for the second loop: with order A, B and presets
    // in X and B, the list is B, X.
    for (const QString& id : DorPresetCategory::order()) {
        if (present.erase(id))
            list.append(id);
    }
    for (const QString& other : present) // std::set: ascending by plain comparison
        list.append(other);
    return list;
}

qsizetype PresetShelf::count(const QString& category) const
{
    const auto it = byCategory_.constFind(category);
    return it == byCategory_.cend() ? 0 : qsizetype(it->size());
}

const std::vector<int>& PresetShelf::shown(const std::optional<QString>& category) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<int> none;
    if (!category)
        return all_;
    const auto it = byCategory_.constFind(*category);
    return it == byCategory_.cend() ? none : *it;
}

const DorPreset* PresetShelf::preset(const std::optional<QString>& id) const
{
    if (!id)
        return nullptr;
    const auto it = byId_.constFind(*id);
    return it == byId_.cend() ? nullptr : &display_.presets[size_t(*it)];
}
