/*
 * Lays out the preset window and keeps its header, account row, columns, footer and child dialogs
 * in step with the shared library, selection and account. refresh() writes the current state into
 * the header and account row under an observation scope, and ends in presentSheets(), which opens
 * or closes the confirm and save dialogs to match flags in PresetUI. Buttons such as Save
 * therefore set a flag instead of opening a window. Showing the sheet repairs the selection and
 * starts loadingTask(), which reloads the library, then the account, then the store. Files picked
 * in the panel and files dropped on the window both end in PresetImport::importFile().
 */
#include "presets/PresetSheet.h"

#include "console/ConsoleName.h"
#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "presets/PresetConfirmSheet.h"
#include "presets/PresetDetail.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetFooter.h"
#include "presets/PresetImport.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetListColumn.h"
#include "presets/PresetPackColumn.h"
#include "presets/PresetRows.h"
#include "presets/PresetSaveSheet.h"
#include "presets/PresetShelf.h"
#include "presets/PresetStoreCall.h"
#include "presets/PresetUI.h"
#include "account/OmbrettAccount.h"
#include "account/OmbrettAccountSheet.h"

#include "presets/AccountPresetStore.h"
#include "runtime/FileNameFit.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// The accent ring drawn over the sheet while files are dragged over it.
class PresetDropRing : public QWidget {
public:
    explicit PresetDropRing(QWidget* parent) : QWidget(parent)
    {
        // The ring covers the whole sheet while shown; without this it would be the widget under
        // the pointer in place of the controls below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::accent, 2));
        p.setBrush(Qt::NoBrush);
        // The 2 wide pen is centred on the path, so half of it falls outside. The inset of 1 keeps
        // that half in the widget: at 960 by 600 the path is 958 by 598, and the stroke's outer
        // edge meets the border.
        p.drawPath(Card::plate(QRectF(rect()).adjusted(1, 1, -1, -1), 8));
    }
};

// The button starts without a text, which refresh() supplies. With autoDefault off it does not
// become the dialog's default button, the one Return presses.
QPushButton* sheetButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QWidget* verticalRule(QWidget* parent)
{
    auto* rule = new QWidget(parent);
    rule->setFixedWidth(1);
    // A plain QWidget paints its palette's window colour only with this set; without it the rule
    // would not show.
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, Theme::edge);
    rule->setPalette(palette);
    return rule;
}

// Gives an empty list for null data and for a drag without local files, which dragEnterEvent()
// takes as a reason to turn the drag down.
QList<QUrl> localFileUrls(const QMimeData* data)
{
    QList<QUrl> urls;
    if (!data || !data->hasUrls())
        return urls;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            urls.append(url);
    }
    return urls;
}

} // namespace

// The other constructor runs to its end first, its refresh() included, with dialogs_ still null.
// The dialogs need the sheet as their parent, so they are made afterwards.
PresetSheet::PresetSheet(MixerModel& model, QWidget* parent)
    : PresetSheet(model, PresetLibrary::shared(), PresetUI::shared(), OmbrettAccount::shared(), nullptr, parent)
{
    // Alerts and panels sit on the sheet itself.
    dialogs_ = std::make_shared<WidgetPresetDialogs>(this);
}

PresetSheet::PresetSheet(MixerModel& model, PresetLibrary& library, PresetUI& ui, OmbrettAccount& account,
                         std::shared_ptr<PresetDialogs> dialogs, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , library_(library)
    , ui_(ui)
    , accountClient_(account)
    , dialogs_(std::move(dialogs))
{
    setObjectName(QStringLiteral("PresetSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(960, 600);
    setAcceptDrops(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 10);
    header->setSpacing(10);
    // A platform title, shown as it stands.
    title_ = PresetRows::text(QStringLiteral("Presets"), 17, QFont::Bold, Theme::text, this);
    caption_ = PresetRows::text(QString(), 12, QFont::Normal, Theme::dim, this);
    targetCaption_ = PresetRows::text(QString(), 12, QFont::Normal, Theme::dim, this);
    // The choice is read from and written to ui_, so the sheet keeps no copy of the target. The
    // list starts empty and refresh() fills it.
    target_ = new DorTypedSelect(QString(), std::function<Strip()>([this] { return ui_.target(); }),
                                 std::function<void(const Strip&)>([this](const Strip& s) { ui_.setTarget(s); }),
                                 QList<std::pair<Strip, QString>> {}, this);
    target_->setObjectName(QStringLiteral("target"));
    target_->setFaceWidth(170);
    target_->setFaceHeight(28);
    target_->setFontSize(12);
    save_ = sheetButton(this, "save");
    import_ = sheetButton(this, "import");
    export_ = sheetButton(this, "export");
    header->addWidget(title_);
    header->addWidget(caption_);
    header->addStretch(1);
    header->addWidget(targetCaption_);
    header->addWidget(target_);
    header->addWidget(save_);
    header->addWidget(import_);
    header->addWidget(export_);
    column->addLayout(header);

    auto* accountRow = new QHBoxLayout;
    accountRow->setContentsMargins(16, 0, 16, 8);
    accountRow->setSpacing(10);
    note_ = PresetRows::text(QString(), 11.5, QFont::Normal, Theme::dim, this);
    account_ = sheetButton(this, "account");
    sync_ = sheetButton(this, "sync");
    importLocal_ = sheetButton(this, "importLocal");
    accountRow->addWidget(note_);
    accountRow->addStretch(1);
    accountRow->addWidget(account_);
    accountRow->addWidget(sync_);
    accountRow->addWidget(importLocal_);
    column->addLayout(accountRow);

    storeError_ = PresetRows::text(QString(), 11, QFont::Normal, Theme::mute, this);
    storeError_->setObjectName(QStringLiteral("storeError"));
    storeError_->setContentsMargins(16, 0, 16, 6);
    column->addWidget(storeError_);
    column->addWidget(Card::divider(this));

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // The pack column scrolls by itself (only its rows in view are built).
    auto* packs = new PresetPackColumn(library_, ui_, this);
    packs->setFixedWidth(210);
    columns->addWidget(packs);
    columns->addWidget(verticalRule(this));
    auto* presets = new PresetListColumn(library_, ui_, this);
    presets->setFixedWidth(270);
    columns->addWidget(presets);
    columns->addWidget(verticalRule(this));
    // The fixed columns take 210 and 270 and the two rules 1 each, 482 in all, which leaves 960 -
    // 482 = 478 for the detail pane.
    columns->addWidget(new PresetDetail(model_, library_, ui_, this), 1);
    column->addLayout(columns, 1);
    column->addWidget(Card::divider(this));
    footer_ = new PresetFooter(model_, library_, ui_, [this] { reject(); }, this);
    column->addWidget(footer_);

    // The ring is in no layout; resizeEvent() sizes it and uses the pointer unchecked, so it must
    // exist before the sheet is shown.
    dropRing_ = new PresetDropRing(this);

    connect(save_, &QPushButton::clicked, this, &PresetSheet::pressSave);
    connect(import_, &QPushButton::clicked, this, &PresetSheet::openFile);
    connect(export_, &QPushButton::clicked, this, &PresetSheet::exportPack);
    connect(account_, &QPushButton::clicked, this, &PresetSheet::openAccountSheet);
    connect(sync_, &QPushButton::clicked, this, [this] {
        if (AccountPresetStore* store = library_.cloud())
            store->refresh(); // a failure stays in the store's error line
    });
    connect(importLocal_, &QPushButton::clicked, this, [this] {
        AccountPresetStore* store = library_.cloud();
        if (!store)
            return;
        // Reads the user pack's file from the library's folder; a file that cannot be read gives
        // an empty list, which is still passed on.
        const auto read = DorPresetPack::readFile(QDir(library_.folder()).filePath(PresetLibrary::userFileName()), false);
        const std::vector<DorPreset> presets = read ? read.value().presets : std::vector<DorPreset> {};
        // The callback captures the library and not the sheet, so an answer that comes after the
        // sheet has closed touches none of its members.
        PresetLibrary* library = &library_;
        store->importPresets(presets, [library](const std::optional<AccountPresetStore::Failure>& failure) {
            if (failure)
                library->setStatus(AccountPresetStore::describe(*failure));
        });
    });
    // A sign-in or sign-out while the sheet shows (not its state on opening).
    connect(&accountClient_, &OmbrettAccount::changed, this, [this] {
        const std::optional<qint64> now = accountClient_.accountId();
        // The stored id moves on even while the sheet is hidden, so the next comparison starts
        // from the latest account. A signal that leaves the id as it was, say 7 before and 7 now,
        // does not count as a change.
        const std::optional<qint64> before = std::exchange(shownAccount_, now);
        if (isVisible() && now != before)
            accountChanged(before, now);
    });
    if (AccountPresetStore* store = library_.cloud()) {
        for (auto signal : { &AccountPresetStore::ownerIdChanged, &AccountPresetStore::documentChanged,
                             &AccountPresetStore::errorChanged })
            connect(store, signal, this, &PresetSheet::refresh);
        connect(store, &AccountPresetStore::busyChanged, this, &PresetSheet::refresh);
    }
    refresh();
}

// Builds the proposal by dropping, skipping, trimming and fitting, in that order. "../../Choir"
// loses its slashes and becomes "....Choir", then loses the leading dots and becomes "Choir"
// before the extension is added.
QString PresetSheet::exportFileName(const QString& packName)
{
    // Pack data anyone can write: the proposal must stay one plain name in
    // the chosen folder.
    QString name;
    for (const QChar c : packName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || ConsoleName::unwritable(c.unicode()))
            continue;
        name += c;
    }
    // Counted after the slashes are gone: in "../../Choir" the count would otherwise stop at the
    // first slash and leave the second pair of dots in place. Leading dots would also make a
    // hidden file on Unix systems.
    qsizetype dots = 0;
    while (dots < name.size() && (name[dots] == QLatin1Char('.') || name[dots].isSpace()))
        ++dots;
    const QString tail = QLatin1Char('.') + DorPresetPack::fileExtension;
    name = FileNameFit::fittedStem(name.mid(dots).trimmed(), tail);
    // Tested last, because a name of nothing but dots, spaces or slashes becomes empty only
    // through the steps above.
    if (name.isEmpty())
        name = QStringLiteral("preset");
    return name + tail;
}

QString PresetSheet::targetLabel(const Strip& strip) const
{
    const QString name = model_.displayName(strip);
    return name.isEmpty() ? strip.longLabel() : strip.longLabel() + QStringLiteral(" · ") + name;
}

// Opens the file at each call, and a failed read counts as having no presets.
bool PresetSheet::localPackHasPresets() const
{
    const auto read = DorPresetPack::readFile(QDir(library_.folder()).filePath(PresetLibrary::userFileName()), false);
    return read && !read.value().presets.empty();
}

void PresetSheet::refresh()
{
    // Stands before the reads so that they fall under the observation. The scope lasts to the end
    // of the function and so covers presentSheets() as well.
    ObservationScope scope(tracker_);
    caption_->setText(L10n::text(QStringLiteral("현장 프리셋 팩")));
    targetCaption_->setText(L10n::text(QStringLiteral("적용할 채널")));

    QList<std::pair<Strip, QString>> options;
    for (const Strip& s : PresetUI::channels(model_))
        options.append({ s, targetLabel(s) });
    target_->setOptions(options);

    save_->setText(L10n::text(QStringLiteral("내 채널 저장…")));
    save_->setToolTip(L10n::text(QStringLiteral("적용할 채널의 지금 값을 '내 프리셋'에 저장")));
    // One value stands for the whole strip: for a base of "/ch/01" the model is asked about
    // "/ch/01/eq/on", and Save stays off until that is known.
    save_->setEnabled(model_.known(ui_.target().base() + QStringLiteral("/eq/on")));
    import_->setText(L10n::text(QStringLiteral("가져오기…")));
    import_->setToolTip(L10n::text(QStringLiteral(".dorvelpreset 파일 열기 (창에 끌어 놓아도 됨)")));
    export_->setText(L10n::text(QStringLiteral("내보내기…")));
    export_->setToolTip(L10n::text(QStringLiteral("고른 팩을 파일로")));
    const std::shared_ptr<const PresetShelf> pack = ui_.shelf(library_);
    export_->setEnabled(pack && !pack->entry().pack.presets.empty());

    note_->setText(L10n::text(QStringLiteral("내 프리셋은 Ombrett 계정에 저장하여 내 기기들에서 함께 씁니다.")));
    // The signed-in account's name, else the way to sign in.
    const std::optional<QString> accountName = accountClient_.displayName();
    account_->setText(accountName ? *accountName : L10n::text(QStringLiteral("옴브렛 로그인")));
    AccountPresetStore* store = library_.cloud();
    // True only with a store that has an owner, so the lines below may use `store` without a null
    // check once `bound` has been tested.
    const bool bound = store && store->ownerId().has_value();
    sync_->setVisible(bound);
    sync_->setText(L10n::text(QStringLiteral("동기화")));
    sync_->setEnabled(bound && !store->busy());
    // `bound` comes first, so the file is not opened for a sheet without a bound owner.
    importLocal_->setVisible(bound && localPackHasPresets());
    importLocal_->setText(L10n::text(QStringLiteral("기존 로컬 프리셋 가져오기")));
    importLocal_->setEnabled(bound && !store->busy());
    const std::optional<QString> error = store ? store->error() : std::nullopt;
    // A hidden label takes no room in the layout, so the row closes up when there is no error.
    storeError_->setVisible(error.has_value());
    storeError_->setText(error ? L10n::display(*error) : QString());

    // Reads the confirm and saving flags inside the scope, which is how setting one of them
    // elsewhere leads to a dialog here.
    presentSheets();
}

// Compares each flag with its dialog pointer and acts only where they differ, so repeated calls
// are harmless. The pointers have to read null again once a closed dialog has been deleted.
void PresetSheet::presentSheets()
{
    if (ui_.confirm() && !confirmSheet_) {
        const std::optional<DorPreset> preset = ui_.preset(library_);
        const std::optional<PresetLibrary::Entry> pack = ui_.pack(library_);
        if (preset && pack) {
            confirmSheet_ = new PresetConfirmSheet(model_, library_, *preset, pack->displayPack().name, ui_.target(), this);
            confirmSheet_->setAttribute(Qt::WA_DeleteOnClose);
            // Clears the flag however the dialog ended. Left set, it would make the next refresh()
            // open the dialog again.
            connect(confirmSheet_, &QDialog::finished, this, [this] { ui_.setConfirm(false); });
            confirmSheet_->open();
        }
    } else if (!ui_.confirm() && confirmSheet_) {
        confirmSheet_->close();
    }
    if (ui_.saving() && !saveSheet_) {
        saveSheet_ = new PresetSaveSheet(model_, library_, ui_, dialogs_, ui_.target(), this);
        saveSheet_->setAttribute(Qt::WA_DeleteOnClose);
        connect(saveSheet_, &QDialog::finished, this, [this] { ui_.setSaving(false); });
        saveSheet_->open();
    } else if (!ui_.saving() && saveSheet_) {
        // done() and not close(): closing goes through PresetSaveSheet::reject(), which refuses
        // while a save runs. The save itself carries on with what it copied.
        saveSheet_->done(QDialog::Rejected);
    }
}

void PresetSheet::openAccountSheet()
{
    if (accountSheet_)
        return;
    accountSheet_ = new OmbrettAccountSheet(accountClient_, nullptr, this);
    accountSheet_->setAttribute(Qt::WA_DeleteOnClose);
    accountSheet_->open();
}

// Without a signed-in account the press leads to the sign-in and leaves the saving flag alone, so
// Save has to be pressed again afterwards.
void PresetSheet::pressSave()
{
    if (!accountClient_.accountId()) {
        openAccountSheet();
        return;
    }
    ui_.setSaving(true);
}

// Clearing the flags closes both child dialogs, which were opened under the previous account. The
// selected preset is dropped only in the user pack; a selection in another pack stays. The store
// is refreshed after a sign-in or a switch, not after a sign-out.
void PresetSheet::accountChanged(std::optional<qint64>, std::optional<qint64> after)
{
    ui_.setConfirm(false);
    ui_.setSaving(false);
    if (ui_.packID() == PresetLibrary::userPackId)
        ui_.setPresetID(std::nullopt);
    if (after) {
        if (AccountPresetStore* store = library_.cloud())
            store->refresh();
    }
}

GuiTask<void> PresetSheet::loadingTask()
{
    library_.reload();
    // The signed-in account's profile first (nothing without a sign-in);
    // with an owner bound then, the store's own refresh keeps its error
    // text for row three.
    QPointer<PresetSheet> self(this);
    co_await accountClient_.refresh();
    // The sheet may be destroyed during the wait, and library_ is reached through it.
    if (!self)
        co_return;
    // Looked up after the account's answer, since that answer can decide whether an owner is
    // bound.
    AccountPresetStore* store = library_.cloud();
    if (store && store->ownerId()) {
        PresetStoreCall call([store](AccountPresetStore::Done done) { store->refresh(done); });
        (void)co_await call;
    }
}

void PresetSheet::openFile()
{
    if (!dialogs_)
        return;
    for (const QString& path : dialogs_->openPacks())
        PresetImport::importFile(path, library_, ui_, dialogs_);
}

// Tests for local files itself, because callers other than dropEvent() may pass an unfiltered
// list.
void PresetSheet::dropUrls(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            PresetImport::importFile(url.toLocalFile(), library_, ui_, dialogs_);
    }
}

void PresetSheet::exportPack()
{
    const std::optional<PresetLibrary::Entry> pack = ui_.pack(library_);
    if (!pack || !dialogs_)
        return;
    const std::optional<QString> path = dialogs_->savePack(exportFileName(pack->pack.name));
    // No path means nothing was chosen: no file is written and the status line stays as it was.
    if (!path)
        return;
    if (const std::optional<PresetLibrary::Failure> failure = library_.exportPack(pack->pack.id, *path)) {
        dialogs_->alert(PresetDialogs::Style::warning, L10n::text(QStringLiteral("내보내지 못했습니다")),
                        L10n::display(PresetLibrary::describe(*failure)));
        return;
    }
    library_.setStatus(L10n::text(QStringLiteral("내보냄: {0}"), QFileInfo(*path).fileName()));
}

void PresetSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Sets the baseline before loadingTask() refreshes the account, so a signal from that refresh
    // counts as a change only if the id differs from the one at opening.
    shownAccount_ = accountClient_.accountId();
    ui_.repair(model_, library_);
    startTask(loadingTask());
}

void PresetSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::panel);
}

void PresetSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    dropRing_->setGeometry(rect());
}

void PresetSheet::setDropHover(bool on)
{
    dropHover_ = on;
    dropRing_->setVisible(on);
    // Raised each time, since widgets added to the sheet after the ring would otherwise lie above
    // it.
    if (on)
        dropRing_->raise();
}

void PresetSheet::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag left unaccepted shows no ring and brings no drop event to the sheet.
    if (localFileUrls(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    setDropHover(true);
}

void PresetSheet::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropHover(false);
}

void PresetSheet::dropEvent(QDropEvent* event)
{
    // Qt sends either a leave or a drop, not both, so each has to clear the ring. It goes before
    // the import, which can raise alerts over the sheet.
    setDropHover(false);
    dropUrls(localFileUrls(event->mimeData()));
    // Accepted whatever it held; a file that is no pack gets its own alert.
    event->acceptProposedAction();
}
