#pragma once

#include "presets/PresetLibrary.h"

#include "presets/DorPreset.h"
#include "presets/DorPresetPack.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One library entry as the preset sheet's lists read it, worked out once:
// the pack as shown, its categories in order with their counts, which
// presets each category filter keeps and where each id stands. A click that
// chooses a pack, a category or a preset then looks things up instead of
// going through the whole pack again.
class PresetShelf {
public:
    explicit PresetShelf(PresetLibrary::Entry entry);

    const PresetLibrary::Entry& entry() const { return entry_; }
    // The entry's displayPack().
    const DorPresetPack& display() const { return display_; }
    // The known categories in their fixed order, then the others sorted by
    // plain text comparison; each once.
    const QStringList& categories() const { return categories_; }
    // How many presets hold that category.
    qsizetype count(const QString& category) const;
    // The positions in display().presets of the presets the category filter
    // keeps, in pack order (every preset for none).
    const std::vector<int>& shown(const std::optional<QString>& category) const;
    // The first preset of display() with that id, or none.
    const DorPreset* preset(const std::optional<QString>& id) const;

    static QStringList categoriesOf(const std::vector<DorPreset>& presets);

private:
    PresetLibrary::Entry entry_;
    DorPresetPack display_;
    QStringList categories_;
    std::vector<int> all_;
    QHash<QString, std::vector<int>> byCategory_;
    QHash<QString, int> byId_;
};
