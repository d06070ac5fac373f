/*
 * Shows the presets of the chosen pack and category as a list, and handles choosing or deleting
 * one of them. current() pairs the shared shelf with the filter, build() keeps that pair and hands
 * it to a row area, and makeRow() turns one index into a widget when the area asks for it. On a
 * later refresh, refreshInPlace() compares the kept pair with a fresh one and, if they match, only
 * moves the selection mark. A click just writes the preset id into the shared PresetUI, and the
 * rows read their selected state back from there.
 */
#include "presets/PresetListColumn.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetRowArea.h"
#include "presets/PresetShelf.h"
#include "presets/PresetStoreCall.h"
#include "presets/PresetUI.h"

#include "presets/DorPresetCategory.h"

#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

PresetListColumn::PresetListColumn(PresetLibrary& library, PresetUI& ui, QWidget* parent)
    : PresetPane(library, ui, parent)
{
    setObjectName(QStringLiteral("presetColumn"));
    // Called here because build() and refreshInPlace() are overrides: a virtual call made during
    // the base constructor would not reach them yet.
    refresh();
}

void PresetListColumn::choosePreset(const QString& id)
{
    ui_.setPresetID(id);
}

// A coroutine: the id is taken by value because the frame has to own it across the wait, while
// library and ui are references and must outlive the task. On failure the status line gets the
// text and the selection stays as it was.
GuiTask<bool> PresetListColumn::deletePresetTask(PresetLibrary& library, PresetUI& ui, QString id)
{
    std::optional<QString> failure;
    AccountPresetStore* store = library.cloud();
    if (store) {
        // The account's store answers later through its Done callback; the task waits on the call,
        // and an empty result means success. Without a store the removal is done at once in the
        // other branch.
        PresetStoreCall call([store, id](AccountPresetStore::Done done) { store->remove(id, done); });
        const std::optional<PresetStoreCall::Failure> f = co_await call;
        if (f)
            failure = AccountPresetStore::describe(*f);
    } else if (const std::optional<PresetLibrary::Failure> f = library.removeUserPreset(id)) {
        failure = PresetLibrary::describe(*f);
    }
    if (failure) {
        library.setStatus(failure);
        co_return false;
    }
    // Read after the removal, so the choice is made from what is left; an empty list leaves no
    // preset chosen.
    const std::vector<DorPreset> list = ui.shown(library);
    ui.setPresetID(list.empty() ? std::nullopt : std::optional<QString>(list.front().id));
    co_return true;
}

void PresetListColumn::deletePreset(const QString& id)
{
    // The task holds the shared library and selection, not this pane.
    startTask(deletePresetTask(library_, ui_, id));
}

PresetListColumn::Built PresetListColumn::current() const
{
    return Built { ui_.shelf(library_), ui_.category() };
}

bool PresetListColumn::refreshInPlace()
{
    // Shelves are compared by pointer. built_ keeps the old shelf alive, so a new one cannot take
    // the same address and pass for it.
    if (!built_ || *built_ != current())
        return false;
    if (!area_)
        return true; // the same empty list: its message stays
    // Only rows that exist are touched, matched by the object name makeRow() gave them; a row made
    // later reads the chosen id itself.
    const std::optional<QString> chosen = ui_.presetID();
    const QString chosenName = chosen ? QStringLiteral("preset:") + *chosen : QString();
    for (const auto& [index, row] : area_->built()) {
        if (auto* button = qobject_cast<PresetRowButton*>(row))
            button->setSelected(chosen && button->objectName() == chosenName);
    }
    return true;
}

QWidget* PresetListColumn::makeRow(const Built& built, int index, QWidget* parent)
{
    // shown holds positions in the pack's preset list, not presets: with shown = {4, 7}, index 1
    // gives presets[7]. The shelf must be set and index must be below shown.size().
    const std::vector<int>& shown = built.shelf->shown(built.category);
    const DorPreset& p = built.shelf->display().presets[size_t(shown[size_t(index)])];
    const bool own = built.shelf->entry().kind == PresetLibrary::Kind::user;

    auto* label = new QWidget;
    auto* lines = new QVBoxLayout(label);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    // The name first, then the category at the row's end; a long one of
    // either is cut with "…", the name never to nothing.
    auto* name = new PresetLineLabel(p.name);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(ControlFonts::font(13.5, QFont::DemiBold));
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, Theme::text);
    name->setPalette(palette);
    auto* chip = new PresetChip(L10n::display(DorPresetCategory::title(p.category)), Theme::dim);
    chip->setObjectName(QStringLiteral("category"));
    lines->addWidget(new PresetNameLine(name, { chip }, true, label));
    // Two lines of the summary at most, the second cut with "…".
    auto* summary = new PresetLineLabel(p.summary, label, 2);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setFont(ControlFonts::font(11));
    palette.setColor(QPalette::WindowText, Theme::dim);
    summary->setPalette(palette);
    lines->addWidget(summary);

    auto* row = new PresetRowButton(ui_.presetID() == p.id, label, parent);
    row->setObjectName(QStringLiteral("preset:") + p.id);
    if (p.isScene()) {
        auto* half = new QGraphicsOpacityEffect(row);
        half->setOpacity(0.5);
        row->setGraphicsEffect(half);
    }
    // Copied because p refers into the shelf, while the click and menu handlers run after this
    // call has returned.
    const QString id = p.id;
    connect(row, &QAbstractButton::clicked, this, [this, id] { choosePreset(id); });
    // Deleting acts on the user's own pack alone, so rows of other packs get no menu.
    if (own) {
        row->setMenu([this, id](QMenu& menu) {
            menu.addAction(L10n::text(QStringLiteral("이 프리셋 지우기")), this, [this, id] { deletePreset(id); });
        });
    }
    return row;
}

void PresetListColumn::build(QVBoxLayout* column)
{
    const Built built = current();
    built_ = built;
    // Saved before the pointer is dropped. With no area, as after an empty list, the older
    // position stays and serves the next list that has rows.
    if (area_)
        scrollMemory_ = area_->first();
    area_ = nullptr;

    const bool own = built.shelf && built.shelf->entry().kind == PresetLibrary::Kind::user;
    QWidget* title = PresetRows::colTitle(L10n::text(own ? QStringLiteral("내 프리셋") : QStringLiteral("프리셋")), this);
    title->layout()->setContentsMargins(16, 8, 16, 4);
    column->addWidget(title);

    // No shelf counts as an empty list and ends in the message branch. That branch leaves area_
    // null, which is how refreshInPlace() recognises the empty state.
    const std::vector<int> none;
    const std::vector<int>& shown = built.shelf ? built.shelf->shown(built.category) : none;
    if (shown.empty()) {
        QLabel* message = PresetRows::text(
            L10n::text(own ? QStringLiteral("저장한 프리셋이 없습니다. ‘내 채널 저장…’을 눌러 추가하세요.")
                           : QStringLiteral("이 분류엔 프리셋이 없습니다.")),
            12, QFont::Normal, Theme::dim, this);
        message->setObjectName(QStringLiteral("emptyMessage"));
        message->setWordWrap(true);
        message->setContentsMargins(16, 16, 16, 16);
        column->addWidget(message);
        column->addStretch(1);
        return;
    }

    // Only the rows in view are built; the pack (and so the list) is held
    // by the shelf the rows are made from.
    area_ = new PresetRowArea(this);
    column->addWidget(area_, 1);
    // Rows 8 pt in from the sides, 2 pt apart.
    area_->setRows(
        int(shown.size()),
        [this, built](int index, QWidget* parent) {
            // The lambda has its own copy of built, so the shelf lives as long as rows can be
            // asked for. The first row has no gap above it.
            return PresetRowArea::Row { makeRow(built, index, parent), 8, index == 0 ? 0 : 2 };
        },
        scrollMemory_);
}
