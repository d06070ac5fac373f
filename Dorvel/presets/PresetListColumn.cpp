#include "presets/PresetListColumn.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetStoreCall.h"
#include "presets/PresetUI.h"

#include "presets/DorPresetCategory.h"

#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

PresetListColumn::PresetListColumn(PresetLibrary& library, PresetUI& ui, QWidget* parent)
    : PresetPane(library, ui, parent)
{
    setObjectName(QStringLiteral("presetColumn"));
    refresh();
}

void PresetListColumn::choosePreset(const QString& id)
{
    ui_.setPresetID(id);
}

GuiTask<bool> PresetListColumn::deletePresetTask(PresetLibrary& library, PresetUI& ui, QString id)
{
    std::optional<QString> failure;
    AccountPresetStore* store = library.cloud();
    if (store) {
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
    const std::optional<PresetLibrary::Entry> pack = ui_.pack(library_);
    return Built { ui_.shown(library_), pack && pack->kind == PresetLibrary::Kind::user, L10n::text(QStringLiteral("프리셋")) };
}

bool PresetListColumn::refreshInPlace()
{
    if (!built_ || !scroll_ || *built_ != current())
        return false;
    const std::optional<QString> chosen = ui_.presetID();
    for (const auto& [id, row] : rows_) {
        if (!row)
            return false;
    }
    for (const auto& [id, row] : rows_)
        row->setSelected(chosen == id);
    return true;
}

void PresetListColumn::build(QVBoxLayout* column)
{
    built_ = current();
    rows_.clear();
    if (scroll_)
        scrollMemory_ = scroll_->verticalScrollBar()->value();
    scroll_ = nullptr;

    const std::optional<PresetLibrary::Entry> pack = ui_.pack(library_);
    const bool own = pack && pack->kind == PresetLibrary::Kind::user;
    QWidget* title = PresetRows::colTitle(L10n::text(own ? QStringLiteral("내 프리셋") : QStringLiteral("프리셋")), this);
    title->layout()->setContentsMargins(16, 8, 16, 4);
    column->addWidget(title);

    const std::vector<DorPreset> shown = ui_.shown(library_);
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

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A list longer than a low window is reached with a shown bar.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(8, 0, 8, 8);
    rows->setSpacing(2);
    const std::optional<QString> chosen = ui_.presetID();
    for (const DorPreset& p : shown) {
        auto* label = new QWidget;
        auto* lines = new QVBoxLayout(label);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        auto* name = new PresetLineLabel(p.name, label);
        name->setFont(ControlFonts::font(13.5, QFont::DemiBold));
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, Theme::text);
        name->setPalette(palette);
        top->addWidget(name, 1);
        top->addSpacing(4);
        top->addWidget(new PresetChip(L10n::display(DorPresetCategory::title(p.category)), Theme::dim, label),
                       0, Qt::AlignVCenter);
        lines->addLayout(top);
        QLabel* summary = PresetRows::text(p.summary, 11, QFont::Normal, Theme::dim, label);
        summary->setWordWrap(true);
        summary->setMaximumHeight(summary->fontMetrics().lineSpacing() * 2 + 2);
        summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lines->addWidget(summary);

        auto* row = new PresetRowButton(chosen == p.id, label, content);
        row->setObjectName(QStringLiteral("preset:") + p.id);
        rows_.emplace_back(p.id, row);
        if (p.isScene()) {
            auto* half = new QGraphicsOpacityEffect(row);
            half->setOpacity(0.5);
            row->setGraphicsEffect(half);
        }
        const QString id = p.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { choosePreset(id); });
        if (own) {
            row->setMenu([this, id](QMenu& menu) {
                menu.addAction(L10n::text(QStringLiteral("이 프리셋 지우기")), this, [this, id] { deletePreset(id); });
            });
        }
        rows->addWidget(row);
    }
    rows->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on; the sheet's colour shows through
    column->addWidget(scroll_, 1);
    const int keep = scrollMemory_;
    QPointer<QScrollArea> area = scroll_;
    QMetaObject::invokeMethod(
        this,
        [area, keep] {
            if (area)
                area->verticalScrollBar()->setValue(keep);
        },
        Qt::QueuedConnection);
}
