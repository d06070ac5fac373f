/*
 * Shows a form for one strip, turns the answers into a preset and stores it. The boxes, the
 * category and the name field hold the input, and refresh() works out from them and saving_ which
 * controls are usable. saveNow() starts saveTask(), which reads the whole form before it waits for
 * the store, then either hands the form back for another try or selects the new preset in the
 * shared PresetUI and accepts. saving_ marks a running save: it is set before the wait and cleared
 * on each way out while the sheet still exists.
 */
#include "presets/PresetSaveSheet.h"

#include "console/ConsoleName.h"
#include "controls/ControlFonts.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "presets/PresetConfirmSheet.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetRows.h"
#include "presets/PresetStoreCall.h"
#include "presets/PresetUI.h"

#include "presets/DorPresetCategory.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

PresetSaveSheet::PresetSaveSheet(MixerModel& model, PresetLibrary& library, PresetUI& ui,
                                 std::shared_ptr<PresetDialogs> dialogs, Strip strip, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , library_(library)
    , ui_(ui)
    , dialogs_(std::move(dialogs))
    , strip_(strip)
    , draftID_(QStringLiteral("my-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower())
{
    setObjectName(QStringLiteral("PresetSaveSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    QLabel* title = PresetRows::text(L10n::text(QStringLiteral("{0} → 내 프리셋 저장"), strip_.longLabel()), 17,
                                     QFont::Bold, Theme::text, this);
    title->setWordWrap(true);
    column->addWidget(title);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setPlaceholderText(L10n::text(QStringLiteral("이름 (예: 우리 교회 강대상)")));
    // On appear: the console's (or the app's) name of the strip.
    name_->setText(model_.displayName(strip_));
    column->addWidget(name_);

    QList<std::pair<QString, QString>> options;
    for (const QString& id : DorPresetCategory::order()) {
        // The scene category is left out of the choices here only; setCategory() takes the id it
        // is given.
        if (id != DorPresetCategory::scene)
            options.append({ id, L10n::display(DorPresetCategory::title(id)) });
    }
    auto* select = new DorTypedSelect(L10n::text(QStringLiteral("분류")), std::function<QString()>([this] { return category_; }),
                                      std::function<void(const QString&)>([this](const QString& id) { setCategory(id); }),
                                      options, this);
    select->setObjectName(QStringLiteral("category"));
    select->setFaceHeight(28);
    select->setFontSize(12);
    column->addWidget(select);

    summary_ = new QLineEdit(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setPlaceholderText(L10n::text(QStringLiteral("언제 쓰는지 한 줄")));
    column->addWidget(summary_);

    auto* block = new QVBoxLayout;
    block->setSpacing(6);
    const bool delay = model_.profile().hasInputDelay(strip_);
    for (const CopySection s : CopySectionText::all()) {
        auto* box = new QCheckBox(CopySectionText::label(s, delay), this);
        box->setObjectName(QStringLiteral("section:") + CopySectionText::raw(s));
        box->setFont(ControlFonts::font(13));
        // Ticked before the connection below is made: a toggle heard now would run refresh() while
        // gain_ and save_ are still null.
        box->setChecked(pick_.count(s) > 0);
        connect(box, &QCheckBox::toggled, this, [this, s](bool on) {
            if (on)
                pick_.insert(s);
            else
                pick_.erase(s);
            refresh();
        });
        // sectionBox() looks boxes up with at(), which throws for a section that has no entry
        // here.
        boxes_[s] = box;
        block->addWidget(box);
    }
    gain_ = new QCheckBox(L10n::text(QStringLiteral("HA 게인도 넣기 (현장 · 마이크마다 달라 보통 끔)")), this);
    gain_->setObjectName(QStringLiteral("gain"));
    gain_->setFont(ControlFonts::font(13));
    block->addWidget(gain_);
    column->addLayout(block);

    QLabel* notice = PresetRows::text(
        L10n::text(QStringLiteral("저장을 누르면 이 프리셋을 로그인한 Ombrett 계정의 서버에 저장합니다. 값은 사람 단위(dB · Hz · "
                                  "ms)로 저장돼 다른 모델(XR12 ~ XR18 · X32)에도 같은 뜻으로 들어갑니다. 이름 · 색 · 입력 "
                                  "소스는 저장하지 않음.")),
        11, QFont::Normal, Theme::dim, this);
    notice->setWordWrap(true);
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    // With autoDefault off, Cancel cannot become the default button by taking the focus, so Return
    // in a field goes to Save.
    cancel_->setAutoDefault(false);
    save_ = new QPushButton(QStringLiteral("Save"), this);
    save_->setObjectName(QStringLiteral("save"));
    save_->setAutoDefault(false);
    save_->setDefault(true);
    // Cancel stays usable while a save runs; the store's answer then finds
    // the sheet gone and only updates the shared state.
    connect(cancel_, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(save_, &QPushButton::clicked, this, &PresetSaveSheet::saveNow);
    // Connected after the strip's name was filled in, so that first text starts no refresh(); the
    // call below sets the opening state.
    connect(name_, &QLineEdit::textChanged, this, [this] { refresh(); });
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    refresh();
}

// refresh() tests this result and not the raw field, so a text that the rule reduces to nothing
// keeps Save off.
QString PresetSaveSheet::name() const
{
    // The one name rule, as the preset is read back from its file: what is
    // saved and shown is what the list will show.
    return ConsoleName::asWritten(name_->text());
}

void PresetSaveSheet::setCategory(const QString& id)
{
    category_ = id;
    update();
}

void PresetSaveSheet::refresh()
{
    // Disabling keeps the tick, so taking the input section out and putting it back restores the
    // earlier choice.
    gain_->setEnabled(pick_.count(CopySection::input) > 0);
    save_->setEnabled(!saving_ && !name().isEmpty() && !pick_.empty());
}

// Cancel calls QDialog::reject() directly and the preset sheet calls done(), and both pass this
// guard by. The sheet can therefore go away in the middle of a save.
void PresetSaveSheet::reject()
{
    // Escape and the window's close do not end the sheet while a save runs.
    if (!saving_)
        QDialog::reject();
}

// Resolves false when a save is already running, when the strip yields no preset and when storing
// fails. In the last two cases the form becomes usable again.
GuiTask<bool> PresetSaveSheet::saveTask()
{
    if (saving_)
        co_return false;
    saving_ = true;
    refresh();
    QPointer<PresetSaveSheet> self(this);
    // What the save needs after a wait is copied out: the sheet may close.
    PresetLibrary& library = library_;
    PresetUI& ui = ui_;
    // The shared pointer is copied so that a failure can still be reported after the sheet is
    // gone. The library and the UI are plain references and must outlive the wait.
    const std::shared_ptr<PresetDialogs> dialogs = dialogs_;

    // The form is read here in one go, before any wait, so edits made while the store works do not
    // reach this preset.
    const std::optional<DorPreset> preset = model_.presetFromChannel(strip_, name(), category_, summary_->text(), pick_,
                                                                     gain_->isChecked(), draftID_);
    if (!preset) {
        if (dialogs)
            dialogs->alert(PresetDialogs::Style::informational, L10n::text(QStringLiteral("저장할 값이 없습니다")),
                           L10n::text(QStringLiteral("{0} 값을 아직 믹서에서 받지 못했습니다."), strip_.longLabel()));
        saving_ = false;
        refresh();
        co_return false;
    }

    std::optional<QString> failure;
    AccountPresetStore* store = library.cloud();
    if (store) {
        const DorPreset copy = *preset;
        // Wraps the store's callback so the coroutine can wait for it; an empty result means
        // success. The local branch below gets its answer at once, without a wait.
        PresetStoreCall call([store, copy](AccountPresetStore::Done done) { store->save(copy, done); });
        const std::optional<PresetStoreCall::Failure> f = co_await call;
        if (f)
            failure = AccountPresetStore::describe(*f);
    } else if (const std::optional<PresetLibrary::Failure> f = library.addUserPreset(*preset)) {
        failure = PresetLibrary::describe(*f);
    }

    if (failure) {
        if (dialogs)
            dialogs->alert(PresetDialogs::Style::warning, L10n::text(QStringLiteral("저장하지 못했습니다")),
                           L10n::display(*failure));
        // After the wait `self` is null if the sheet was destroyed, so members are reached only
        // through it.
        if (self) {
            self->saving_ = false;
            self->refresh();
        }
        co_return false;
    }
    // Selects the new preset through the shared state alone, which works with or without the
    // sheet.
    ui.setPackID(PresetLibrary::userPackId);
    ui.setCategory(std::nullopt);
    ui.setPresetID(preset->id);
    library.setStatus(L10n::text(QStringLiteral("저장: {0} ({1}개 값)"), preset->name, qsizetype(preset->values.size())));
    if (self) {
        self->saving_ = false;
        self->accept();
    }
    co_return true;
}

// The button's state carries the conditions of refresh(), so a direct call obeys the same rules as
// a click.
void PresetSaveSheet::saveNow()
{
    if (!save_->isEnabled())
        return;
    startTask(saveTask());
}

void PresetSaveSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::panel);
}
