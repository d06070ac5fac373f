/*
 * Fills the column where a pack and a category filter are chosen, as one list of rows: the packs
 * first, then the categories of the shown pack. Clicks write pack, category and preset ids into
 * the shared PresetUI, and deleting a pack goes to the library. build() makes the row area and
 * calls fill(); later refreshes reach fill() through refreshInPlace(), which reads the library and
 * the selection again and replaces the row maker. The area calls that maker with an index, and the
 * maker finds the kind of row from the boundaries worked out in fill().
 */
#include "presets/PresetPackColumn.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "presets/PresetRowArea.h"
#include "presets/PresetShelf.h"
#include "presets/PresetUI.h"

#include "presets/DorPresetCategory.h"

#include <QMenu>
#include <QVBoxLayout>

PresetPackColumn::PresetPackColumn(PresetLibrary& library, PresetUI& ui, QWidget* parent)
    : PresetPane(library, ui, parent)
{
    setObjectName(QStringLiteral("packColumn"));
    refresh();
}

// No pack gives an empty list, so a caller needs no check of its own.
QStringList PresetPackColumn::categories(const std::optional<PresetLibrary::Entry>& pack)
{
    return pack ? PresetShelf::categoriesOf(pack->pack.presets) : QStringList {};
}

// The built-in pack shows only its count and the user pack puts the account before it. Imported
// and purchased packs leave the switch for the shared last line: maker M, version 2 and 5 presets
// read "M · v2 · 5개".
QString PresetPackColumn::subtitle(const PresetLibrary::Entry& entry)
{
    const qsizetype count = qsizetype(entry.pack.presets.size());
    switch (entry.kind) {
    case PresetLibrary::Kind::builtin:
        return L10n::text(QStringLiteral("{0}개"), count);
    case PresetLibrary::Kind::user:
        return L10n::text(QStringLiteral("계정 · {0}개"), count);
    case PresetLibrary::Kind::imported:
    case PresetLibrary::Kind::purchased:
        break;
    }
    return L10n::text(QStringLiteral("{0} · v{1} · {2}개"), entry.pack.maker, entry.pack.version, count);
}

// The filter is cleared because its category may not occur in the new pack, and the first preset
// is chosen so that the selection belongs to that pack. An empty pack leaves no preset chosen.
void PresetPackColumn::choosePack(const PresetLibrary::Entry& entry)
{
    ui_.setPackID(entry.pack.id);
    ui_.setCategory(std::nullopt);
    ui_.setPresetID(entry.pack.presets.empty() ? std::nullopt : std::optional<QString>(entry.pack.presets.front().id));
}

// Keeps the chosen preset if it already belongs to the category, otherwise moves to the first one
// listed there: for a list of {3, 8} that is presets[3].
void PresetPackColumn::chooseCategory(const QString& category)
{
    ui_.setCategory(category);
    const std::shared_ptr<const PresetShelf> shelf = ui_.shelf(library_);
    if (const DorPreset* chosen = shelf ? shelf->preset(ui_.presetID()) : nullptr; chosen && chosen->category == category)
        return;
    // A missing shelf gives the empty list, so shelf is dereferenced for the new id only when it
    // is set.
    const std::vector<int> none;
    const std::vector<int>& list = shelf ? shelf->shown(category) : none;
    ui_.setPresetID(list.empty() ? std::nullopt : std::optional<QString>(shelf->display().presets[size_t(list.front())].id));
}

// The chosen preset is left alone, since lifting the filter does not take it off the list.
void PresetPackColumn::chooseAll()
{
    ui_.setCategory(std::nullopt);
}

void PresetPackColumn::deleteImported(const QString& packId)
{
    library_.removeImported(packId);
    // Read after the removal, so that the choice falls on a pack the library still holds.
    const std::vector<PresetLibrary::Entry> all = library_.entries();
    ui_.setPackID(all.empty() ? std::nullopt : std::optional<QString>(all.front().pack.id));
}

// The name comes from the shelf's display pack, while the id, the kind and the subtitle come from
// the entry itself.
QWidget* PresetPackColumn::packRow(const std::shared_ptr<const PresetShelf>& shelf, bool selected, QWidget* parent)
{
    const PresetLibrary::Entry& e = shelf->entry();
    auto* label = new QWidget;
    auto* lines = new QVBoxLayout(label);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* name = new PresetLineLabel(shelf->display().name, label);
    name->setFont(ControlFonts::font(13, QFont::DemiBold));
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, Theme::text);
    name->setPalette(palette);
    lines->addWidget(name);
    auto* sub = new PresetLineLabel(subtitle(e), label);
    sub->setFont(ControlFonts::font(10.5));
    palette.setColor(QPalette::WindowText, Theme::dim);
    sub->setPalette(palette);
    lines->addWidget(sub);

    auto* row = new PresetRowButton(selected, label, parent);
    row->setObjectName(QStringLiteral("pack:") + e.pack.id);
    // The handler holds the shelf, so the entry it passes on stays valid even after the library
    // has made new shelves.
    connect(row, &QAbstractButton::clicked, this, [this, shelf] { choosePack(shelf->entry()); });
    // Only imported packs can be deleted here; built-in, user and purchased ones get no menu. The
    // id is copied because e refers into the shelf.
    if (e.kind == PresetLibrary::Kind::imported) {
        const QString id = e.pack.id;
        row->setMenu([this, id](QMenu& menu) {
            menu.addAction(L10n::text(QStringLiteral("이 팩 지우기")), this, [this, id] { deleteImported(id); });
        });
    }
    return row;
}

void PresetPackColumn::build(QVBoxLayout* column)
{
    // Built once: the area keeps its place among the sheet's focusable
    // views and its scroll position; what changes sets its rows anew.
    area_ = new PresetRowArea(this);
    column->addWidget(area_, 1);
    fill();
}

// False only while there is no area yet. After that the rows are set anew without any comparison,
// even if just the selection changed.
bool PresetPackColumn::refreshInPlace()
{
    if (!area_)
        return false;
    fill();
    return true;
}

void PresetPackColumn::fill()
{
    const std::vector<std::shared_ptr<const PresetShelf>> entries = library_.shelves();
    // May be null; then no pack row is selected, the "all" row counts 0 and no category rows
    // follow it.
    const std::shared_ptr<const PresetShelf> shown = ui_.shelf(library_);

    // Built-in and user packs go to the first group and the rest to the second, each keeping the
    // library's order.
    std::vector<std::shared_ptr<const PresetShelf>> own;
    std::vector<std::shared_ptr<const PresetShelf>> others;
    for (const std::shared_ptr<const PresetShelf>& e : entries) {
        const PresetLibrary::Kind kind = e->entry().kind;
        const bool first = kind == PresetLibrary::Kind::builtin || kind == PresetLibrary::Kind::user;
        (first ? own : others).push_back(e);
    }
    const std::optional<QString> chosen = ui_.category();
    // Read here, where the pane watches what it reads.
    const QString packsTitle = L10n::text(QStringLiteral("프리셋"));
    const QString othersTitle = L10n::text(QStringLiteral("가져온 팩"));
    const QString categoriesTitle = L10n::text(QStringLiteral("분류"));
    const QString allTitle = L10n::text(QStringLiteral("전체"));

    // One list, top to bottom: the heading, the own packs, the imported ones
    // under theirs, a rule, the categories' heading, "all", the categories.
    // Only the rows in view are built: a pack of thousands of categories
    // costs a screenful of rows. Between the parts 6 pt, between rows 2 pt,
    // rows 8 pt in from the sides.
    const int ownAt = 1;
    // Each boundary builds on the one before. Two own packs, one imported pack and three
    // categories give headingAt 3, othersAt 4, ruleAt 5, categoriesTitleAt 6, allAt 7 and a count
    // of 11, with the categories at 8 to 10.
    const int headingAt = ownAt + int(own.size()); // only with imported packs
    const int othersAt = headingAt + (others.empty() ? 0 : 1);
    const int ruleAt = othersAt + int(others.size());
    const int categoriesTitleAt = ruleAt + 1;
    const int allAt = categoriesTitleAt + 1;
    const int count = allAt + 1 + (shown ? int(shown->categories().size()) : 0);
    // Captures by value because the area can ask for a row after fill() has returned. Each result
    // is the widget, its inset from the sides and the gap above it.
    const auto make = [=, this](int index, QWidget* parent) -> PresetRowArea::Row {
        if (index == 0)
            return { PresetRows::colTitle(packsTitle, parent), 0, 8 };
        if (index < headingAt || (index >= othersAt && index < ruleAt)) {
            const bool mine = index < headingAt;
            // The position within its group: index 2 is own[1]. The first row of a group gets the
            // wider gap.
            const int k = index - (mine ? ownAt : othersAt);
            const std::shared_ptr<const PresetShelf>& e = mine ? own[size_t(k)] : others[size_t(k)];
            const bool selected = shown && shown->entry().pack.id == e->entry().pack.id;
            return { packRow(e, selected, parent), 8, k == 0 ? 6 : 2 };
        }
        // With no imported packs headingAt, othersAt and ruleAt are equal, and the emptiness check
        // lets that index go on to the rule.
        if (index == headingAt && !others.empty()) {
            QWidget* heading = PresetRows::colTitle(othersTitle, parent);
            heading->layout()->setContentsMargins(16, 8, 16, 4);
            heading->setObjectName(QStringLiteral("importedHeading"));
            return { heading, 0, 6 };
        }
        if (index == ruleAt) {
            auto* rule = new QWidget(parent);
            auto* ruleBox = new QVBoxLayout(rule);
            ruleBox->setContentsMargins(0, 6, 0, 6);
            ruleBox->addWidget(Card::divider(rule));
            return { rule, 0, 6 };
        }
        if (index == categoriesTitleAt)
            return { PresetRows::colTitle(categoriesTitle, parent), 0, 6 };
        if (index == allAt) {
            const qsizetype all = shown ? qsizetype(shown->entry().pack.presets.size()) : 0;
            // No chosen category means no filter, so this row is the selected one.
            auto* every = new PresetRowButton(!chosen, PresetRows::catLabel(allTitle, all, parent), parent);
            every->setObjectName(QStringLiteral("category:"));
            connect(every, &QAbstractButton::clicked, this, [this] { chooseAll(); });
            return { every, 8, 6 };
        }
        // What is left is a category: with allAt 7, index 9 is categories()[1]. shown is set here,
        // because count includes these rows only when it is.
        const QString c = shown->categories()[index - allAt - 1];
        auto* row = new PresetRowButton(
            chosen == c, PresetRows::catLabel(L10n::display(DorPresetCategory::title(c)), shown->count(c), parent), parent);
        row->setObjectName(QStringLiteral("category:") + c);
        connect(row, &QAbstractButton::clicked, this, [this, c] { chooseCategory(c); });
        return { row, 8, 2 };
    };
    // first() is read before setRows() runs, so the new rows open at the place the old ones had.
    area_->setRows(count, make, area_->first());
}
