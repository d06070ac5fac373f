#pragma once

#include "presets/PresetLibrary.h"
#include "presets/PresetRows.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class PresetRowArea;
class PresetShelf;

// The preset sheet's left column: the packs of the library (the built-in
// and the user's own first, imported and purchased ones under their own
// heading), then the categories of the shown pack with their counts. A
// click writes the choice into the shared selection; an imported pack's
// context menu deletes it at once.
class PresetPackColumn : public PresetPane {
    Q_OBJECT
public:
    PresetPackColumn(PresetLibrary& library, PresetUI& ui, QWidget* parent = nullptr);

    // The shown pack's categories: the known ones in their fixed order,
    // then the others sorted by plain text comparison; each once.
    static QStringList categories(const std::optional<PresetLibrary::Entry>& pack);
    // The translated second line of a pack row.
    static QString subtitle(const PresetLibrary::Entry& entry);

    void choosePack(const PresetLibrary::Entry& entry);
    // Keeps the chosen preset when it belongs to the category, else picks
    // the category's first.
    void chooseCategory(const QString& category);
    void chooseAll();
    void deleteImported(const QString& packId);

protected:
    void build(QVBoxLayout* column) override;
    bool refreshInPlace() override;

private:
    // Sets the rows of the area from the library and the selection.
    void fill();
    QWidget* packRow(const std::shared_ptr<const PresetShelf>& shelf, bool selected, QWidget* parent);
    QPointer<PresetRowArea> area_;
};
