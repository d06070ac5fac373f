#pragma once

#include "presets/PresetRows.h"

#include "model/GuiTask.h"
#include "presets/DorPreset.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class PresetRowArea;
class PresetShelf;

// The preset sheet's middle column: the shown pack's presets after the
// category filter, scene presets at half opacity. A click chooses the
// preset; in the user's own pack a context menu deletes one at once. Only
// the rows in view are built, so a pack's size costs nothing beyond them.
class PresetListColumn : public PresetPane {
    Q_OBJECT
public:
    PresetListColumn(PresetLibrary& library, PresetUI& ui, QWidget* parent = nullptr);

    void choosePreset(const QString& id);
    // Removes the preset from the user's pack (in the account when the
    // library has one), then chooses the first listed preset; a failure
    // goes to the library's status line.
    void deletePreset(const QString& id);
    static GuiTask<bool> deletePresetTask(PresetLibrary& library, PresetUI& ui, QString id);

protected:
    void build(QVBoxLayout* column) override;
    // Choosing another preset of the same list only moves the selection, so
    // a click costs the same in a pack of five presets or of thousands.
    bool refreshInPlace() override;

private:
    // What the rows were built from: the pack as the lists read it (a new
    // one whenever the packs or the language change) and the filter.
    struct Built {
        std::shared_ptr<const PresetShelf> shelf;
        std::optional<QString> category;
        bool operator==(const Built&) const = default;
    };
    Built current() const;
    QWidget* makeRow(const Built& built, int index, QWidget* parent);
    std::optional<Built> built_;
    int scrollMemory_ = 0;
    QPointer<PresetRowArea> area_;
};
