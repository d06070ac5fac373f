#include "presets/PresetPackColumn.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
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

QStringList PresetPackColumn::categories(const std::optional<PresetLibrary::Entry>& pack)
{
    return pack ? PresetShelf::categoriesOf(pack->pack.presets) : QStringList {};
}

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

void PresetPackColumn::choosePack(const PresetLibrary::Entry& entry)
{
    ui_.setPackID(entry.pack.id);
    ui_.setCategory(std::nullopt);
    ui_.setPresetID(entry.pack.presets.empty() ? std::nullopt : std::optional<QString>(entry.pack.presets.front().id));
}

void PresetPackColumn::chooseCategory(const QString& category)
{
    ui_.setCategory(category);
    const std::shared_ptr<const PresetShelf> shelf = ui_.shelf(library_);
    if (const DorPreset* chosen = shelf ? shelf->preset(ui_.presetID()) : nullptr; chosen && chosen->category == category)
        return;
    const std::vector<int> none;
    const std::vector<int>& list = shelf ? shelf->shown(category) : none;
    ui_.setPresetID(list.empty() ? std::nullopt : std::optional<QString>(shelf->display().presets[size_t(list.front())].id));
}

void PresetPackColumn::chooseAll()
{
    ui_.setCategory(std::nullopt);
}

void PresetPackColumn::deleteImported(const QString& packId)
{
    library_.removeImported(packId);
    const std::vector<PresetLibrary::Entry> all = library_.entries();
    ui_.setPackID(all.empty() ? std::nullopt : std::optional<QString>(all.front().pack.id));
}

void PresetPackColumn::addPackRows(QVBoxLayout* column, const std::vector<std::shared_ptr<const PresetShelf>>& entries,
                                   const std::shared_ptr<const PresetShelf>& shown)
{
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(8, 0, 8, 0);
    rows->setSpacing(2);
    for (const std::shared_ptr<const PresetShelf>& shelf : entries) {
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

        auto* row = new PresetRowButton(shown && shown->entry().pack.id == e.pack.id, label, this);
        row->setObjectName(QStringLiteral("pack:") + e.pack.id);
        connect(row, &QAbstractButton::clicked, this, [this, shelf] { choosePack(shelf->entry()); });
        if (e.kind == PresetLibrary::Kind::imported) {
            const QString id = e.pack.id;
            row->setMenu([this, id](QMenu& menu) {
                menu.addAction(L10n::text(QStringLiteral("이 팩 지우기")), this, [this, id] { deleteImported(id); });
            });
        }
        rows->addWidget(row);
    }
    column->addLayout(rows);
}

void PresetPackColumn::build(QVBoxLayout* column)
{
    column->setSpacing(6);
    const std::vector<std::shared_ptr<const PresetShelf>> entries = library_.shelves();
    const std::shared_ptr<const PresetShelf> shown = ui_.shelf(library_);

    std::vector<std::shared_ptr<const PresetShelf>> own;
    std::vector<std::shared_ptr<const PresetShelf>> others;
    for (const std::shared_ptr<const PresetShelf>& e : entries) {
        const PresetLibrary::Kind kind = e->entry().kind;
        const bool first = kind == PresetLibrary::Kind::builtin || kind == PresetLibrary::Kind::user;
        (first ? own : others).push_back(e);
    }

    column->addWidget(PresetRows::colTitle(L10n::text(QStringLiteral("프리셋")), this));
    addPackRows(column, own, shown);
    if (!others.empty()) {
        QWidget* heading = PresetRows::colTitle(L10n::text(QStringLiteral("가져온 팩")), this);
        heading->layout()->setContentsMargins(16, 8, 16, 4);
        heading->setObjectName(QStringLiteral("importedHeading"));
        column->addWidget(heading);
        addPackRows(column, others, shown);
    }

    auto* rule = new QWidget(this);
    auto* ruleBox = new QVBoxLayout(rule);
    ruleBox->setContentsMargins(0, 6, 0, 6);
    ruleBox->addWidget(Card::divider(rule));
    column->addWidget(rule);

    column->addWidget(PresetRows::colTitle(L10n::text(QStringLiteral("분류")), this));
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(8, 0, 8, 0);
    rows->setSpacing(2);
    const std::optional<QString> chosen = ui_.category();
    const qsizetype all = shown ? qsizetype(shown->entry().pack.presets.size()) : 0;
    auto* every = new PresetRowButton(!chosen, PresetRows::catLabel(L10n::text(QStringLiteral("전체")), all, this), this);
    every->setObjectName(QStringLiteral("category:"));
    connect(every, &QAbstractButton::clicked, this, [this] { chooseAll(); });
    rows->addWidget(every);
    const QStringList categories = shown ? shown->categories() : QStringList {};
    for (const QString& c : categories) {
        const qsizetype count = shown->count(c);
        auto* row = new PresetRowButton(chosen == c,
                                        PresetRows::catLabel(L10n::display(DorPresetCategory::title(c)), count, this),
                                        this);
        row->setObjectName(QStringLiteral("category:") + c);
        connect(row, &QAbstractButton::clicked, this, [this, c] { chooseCategory(c); });
        rows->addWidget(row);
    }
    column->addLayout(rows);
    column->addStretch(1);
}
