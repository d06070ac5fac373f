/*
 * Runs the dialog that lists a console's stored scenes and recalls, saves or deletes the picked
 * one. Names and the current scene are read from the model, and refresh rewrites the labels and
 * buttons when observed values or the typed name change. The pick follows the console's current
 * scene until the user chooses a slot, after which it stays put. Actions go through press, which
 * checks permission, asks for confirmation and then hands the request to the model. The console
 * family decides the slot count, the side panel and which addresses are asked for.
 */
#include "scenes/ScenesSheet.h"

#include "console/ConsoleName.h"
#include "console/SceneNumber.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"
#include "scenes/ScenePanels.h"
#include "scenes/SceneDialogs.h"
#include "scenes/SceneSlots.h"

#include "x32/X32Scenes.h"
#include "x32/X32Tools.h"
#include "xair/XR18Choices.h"
#include "xair/XR18Prefs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// Shared by all sheets: when set, a new sheet starts on this slot and treats it as the user's
// choice, so it does not follow the console. Unset, the sheet starts on slot 1 and follows.
std::optional<int> ScenesSheet::capturePick;

ScenesSheet::ScenesSheet(MixerModel& model, std::shared_ptr<SceneDialogs> dialogs, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , dialogs_(std::move(dialogs))
    , pick_(capturePick.value_or(1))
    , picked_(capturePick.has_value())
{
    setObjectName(QStringLiteral("ScenesSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(1060, 640);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    QLabel* title = SceneLook::text(L10n::text(QStringLiteral("씬")), 17, QFont::Bold, Theme::text, this);
    // Its colour follows the offline state (refresh).
    subtitle_ = SceneLook::text(QString(), 12, QFont::Normal, Theme::dim, this);
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    QPushButton* close = SceneLook::button(L10n::text(QStringLiteral("닫기")), "close", this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(title);
    header->addSpacing(8);
    header->addWidget(subtitle_);
    header->addStretch(1);
    header->addWidget(close);
    column->addLayout(header);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(14);
    list_ = new SceneSlotList(
        3, [this] { return slotCount(); }, [this] { return pick(); },
        [this](int slot) {
            SceneSlotList::Row row;
            row.label = slotLabel(slot);
            // currentSlot gives -1 when the scene is unknown, which matches no slot, so no label
            // lights up.
            row.labelColour = slot == currentSlot() ? Theme::on : Theme::dim;
            const QString name = slotName(slot);
            row.text = name.isEmpty() ? L10n::text(QStringLiteral("빈 슬롯")) : name;
            row.textColour = name.isEmpty() ? Theme::faint : Theme::text;
            return row;
        });
    list_->setObjectName(QStringLiteral("slots"));
    connect(list_, &SceneSlotList::picked, this, &ScenesSheet::setPick);
    listScroll_ = SceneLook::slotScroll(list_, 540, this);
    middle->addWidget(listScroll_);
    if (x32())
        panel_ = new X32ScenePanel(*this, this);
    else
        panel_ = new SceneScopePanel(*this, this);
    panel_->setMinimumWidth(430);
    middle->addWidget(panel_, 1, Qt::AlignTop);
    column->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    pickLabel_ = SceneLook::text(QString(), 13, QFont::Bold, Theme::text, this, true);
    name_ = SceneText::nameField(L10n::text(QStringLiteral("씬 이름 (31자)")), this);
    // Connected after the field's own handler, so by the time refresh runs for an edit the text is
    // already cleaned and the cut mark is set for cutNote.
    connect(name_, &QLineEdit::textChanged, this, [this] { refresh(); });
    recall_ = SceneLook::button(L10n::text(QStringLiteral("리콜")), "recall", this);
    save_ = SceneLook::button(L10n::text(QStringLiteral("저장")), "save", this);
    delete_ = SceneLook::button(L10n::text(QStringLiteral("지우기")), "delete", this);
    connect(recall_, &QPushButton::clicked, this, [this] { press(QStringLiteral("load")); });
    connect(save_, &QPushButton::clicked, this, [this] { press(QStringLiteral("save")); });
    connect(delete_, &QPushButton::clicked, this, [this] { press(QStringLiteral("delete")); });
    bottom->addWidget(pickLabel_);
    bottom->addWidget(name_, 1);
    bottom->addWidget(recall_);
    bottom->addWidget(save_);
    bottom->addWidget(delete_);
    column->addLayout(bottom);
    // What the console would refuse of the typed name, said before a save.
    refusal_ = SceneLook::text(QString(), 11.5, QFont::Medium, Theme::mute, this);
    refusal_->setObjectName(QStringLiteral("refusal"));
    refusal_->setWordWrap(true);
    refusal_->hide();
    column->addWidget(refusal_);

    // After every completed sync: ask again, keep the name.
    connect(&model_, &MixerModel::syncGenChanged, this, [this] { readConsole(false); });
    // These come last because followCurrent can change the name field, whose signal runs refresh
    // over every label and button. Recording the name as already followed keeps refresh from
    // filling the field; the first show does that.
    followed_ = slotName(pick());
    followCurrent();
    refresh();
}

bool ScenesSheet::x32() const
{
    return model_.profile().isX32();
}

int ScenesSheet::slotCount() const
{
    return x32() ? 100 : 64;
}

QString ScenesSheet::slotLabel(int slot) const
{
    return XR18::two(SceneNumber::shown(x32(), slot));
}

QString ScenesSheet::slotName(int slot) const
{
    // Registers the read with the running observation scope, so a name arriving later repaints the
    // list and refreshes the sheet.
    model_.catalog().observable().track();
    return model_.catalog().text(XR18::snapName(slot));
}

bool ScenesSheet::sceneMode() const
{
    // The known check keeps a value the console has not yet sent from being taken for a mode.
    return model_.known(X32::Prefs::showControl()) && model_.i(X32::Prefs::showControl()) == 1;
}

int ScenesSheet::currentSlot() const
{
    if (!x32())
        return model_.i(QStringLiteral("/-snap/index"));
    // The X32 counts scenes from 0 and the sheet from 1, so a reported 4 is slot 5. Outside scene
    // mode the number is not used and the result is -1.
    if (model_.known(X32::sceneCurrent()) && sceneMode())
        return model_.i(X32::sceneCurrent()) + 1;
    return -1;
}

bool ScenesSheet::ready() const
{
    return model_.status() == MixerModel::Status::connected && !model_.sceneLoading();
}

bool ScenesSheet::offline() const
{
    return model_.services().runsOffline();
}

QString ScenesSheet::subtitle() const
{
    if (offline())
        return L10n::text(QStringLiteral("오프라인 — 씬은 믹서 안에 저장되므로 실물에 연결해야 사용 가능"));
    QString text = L10n::text(QStringLiteral("믹서 내장 {0}슬롯"), slotCount());
    const int current = currentSlot();
    if (current >= 1)
        text += L10n::text(QStringLiteral(" · 지금 씬 {0}"), slotLabel(current));
    if (model_.status() == MixerModel::Status::syncing || model_.sceneLoading())
        text += QStringLiteral(" · ") + L10n::text(QStringLiteral("읽는 중…"));
    return text;
}

QString ScenesSheet::askTitle(const QString& ask) const
{
    const QString label = slotLabel(pick());
    if (ask == QLatin1String("load"))
        return L10n::text(QStringLiteral("씬 {0}을(를) 리콜할까요? 리콜 대상 설정이 즉시 바뀝니다."), label);
    if (ask == QLatin1String("save")) {
        QString title = L10n::text(QStringLiteral("현재 믹서 설정을 씬 {0} 에 저장할까요?"), label);
        // A slot without a name counts as empty, so the overwrite warning appears only when a name
        // is present.
        if (!slotName(pick()).isEmpty())
            title += L10n::text(QStringLiteral(" 기존 씬을 덮어씁니다."));
        return title;
    }
    return L10n::text(QStringLiteral("씬 {0}을(를) 삭제할까요?"), label);
}

// Also governs delete. The name must have been received and not be empty, which tells a slot still
// unread from one known to be empty.
bool ScenesSheet::canRecall() const
{
    return ready() && model_.known(XR18::snapName(pick())) && !slotName(pick()).isEmpty();
}

// The slot's stored name must have arrived first, since askTitle relies on it to say whether a
// scene will be overwritten.
bool ScenesSheet::canSave() const
{
    // A save without a name would list as an empty slot that can never be
    // recalled or deleted here again.
    return ready() && model_.known(XR18::snapName(pick())) && !name().isEmpty() && !nameRefusal();
}

std::optional<QString> ScenesSheet::nameRefusal() const
{
    const std::optional<QString> why = ConsoleName::refusal(ConsoleName::Kind::scene, name(), model_.profile());
    return why ? std::optional<QString>(L10n::displayStored(*why)) : std::nullopt;
}

QString ScenesSheet::name() const
{
    // Cleaned and trimmed as the model keeps a scene name, so what the sheet
    // judges is what is saved: a pasted tab or control character is not
    // refused here and then dropped on saving.
    return name_ ? ConsoleName::asWritten(name_->text()) : QString();
}

void ScenesSheet::setName(const QString& name)
{
    name_->setText(name);
}

// The user's way to change the pick. Setting picked_ ends following for the life of the sheet;
// followCurrent calls movePick directly and so leaves it on.
void ScenesSheet::setPick(int slot)
{
    picked_ = true;
    movePick(slot);
}

void ScenesSheet::followCurrent()
{
    const int current = currentSlot();
    if (picked_ || current < 1 || current > slotCount() || current == pick_.peek())
        return;
    movePick(current);
    // Gives the list its full height before scrolling to a position in it. The margin of 60 keeps
    // more than one neighbouring row in view above and below where there is room.
    list_->adjustSize();
    listScroll_->ensureVisible(0, list_->slotRect(current).center().y(), 0, 60);
}

void ScenesSheet::movePick(int slot)
{
    if (slot < 1 || slot > slotCount())
        return;
    const bool changed = slot != pick_.peek();
    pick_.set(slot);
    // Replaces the field even if the user had typed in it, unlike followName. Picking the same
    // slot again therefore restores its stored name but keeps the panel's edits, because the
    // return below comes before they are cleared.
    setName(slotName(slot));
    followed_ = slotName(slot);
    if (!changed)
        return;
    // The edits belonged to the slot just left; clearing them keeps them from being shown for, or
    // written to, the new one. The new slot's own values are then requested.
    scope_.set(std::nullopt);
    safes_.set(std::nullopt);
    if (MixerLinkPort* link = model_.link())
        link->ask({ x32() ? X32::sceneSafes(slot) : XR18Prefs::snapScope(slot) });
}

void ScenesSheet::readConsole(bool fillName)
{
    model_.refreshSnapshots();
    // Fills an empty field only, so a name being typed survives; the reread after a sync passes
    // false and leaves even an empty field alone.
    if (fillName && name_->text().isEmpty())
        setName(slotName(pick()));
    MixerLinkPort* link = model_.link();
    if (!link)
        return;
    QStringList addresses;
    if (x32()) {
        // The X32 is asked only for the picked scene's safes, as movePick asks again for each new
        // pick, plus the show control that sceneMode depends on. Otherwise all 64 scopes are
        // requested at once.
        addresses << X32::sceneSafes(pick()) << X32::Prefs::showControl();
    } else {
        for (int n = 1; n <= 64; ++n)
            addresses << XR18Prefs::snapScope(n);
    }
    link->ask(addresses);
}

void ScenesSheet::followName()
{
    SceneText::followName(name_, followed_, slotName(pick()));
}

void ScenesSheet::press(const QString& ask)
{
    // Load and delete both need an existing scene, so they share one test; save has its own
    // because it may fill an empty slot.
    const bool allowed = ask == QLatin1String("save") ? canSave() : canRecall();
    if (!allowed)
        return;
    ask_ = ask;
    // The answer counts only for the connection and console state of the press.
    const int64_t epoch = model_.transferEpoch();
    // Without a dialogs object the answer is no, so nothing is ever carried out unconfirmed.
    const bool yes = dialogs_
        && dialogs_->confirm(askTitle(ask), SceneText::askButton(ask), SceneText::askDestroys(ask));
    // Takes the question and clears it in one step, so no exit below leaves it open. If it was
    // already cleared while the dialog was up, the action is dropped even after a yes.
    const std::optional<QString> pending = std::exchange(ask_, std::nullopt);
    if (!yes || !pending || model_.transferEpoch() != epoch)
        return;
    if (const std::optional<QString> refusal = model_.snapshot(
            *pending, pick(), *pending == QLatin1String("save") ? std::optional<QString>(name()) : std::nullopt))
    {
        // The model can still refuse after the checks above; its reason stays on the label until
        // the next refresh rewrites it.
        refusal_->setText(L10n::displayStored(*refusal));
        refusal_->show();
    }
}

void ScenesSheet::refresh()
{
    ObservationScope scope(tracker_);
    if (!picked_ && currentSlot() != pick_.peek())
        QTimer::singleShot(0, this, [this] { followCurrent(); });
    // Runs before the parts below because it may change the field that canSave, nameRefusal and
    // cutNote read.
    followName();
    subtitle_->setText(subtitle());
    SceneLook::setColour(subtitle_, offline() ? Theme::solo : Theme::dim);
    pickLabel_->setText(slotLabel(pick()));
    recall_->setEnabled(canRecall());
    delete_->setEnabled(canRecall());
    save_->setEnabled(canSave());
    std::optional<QString> refused = nameRefusal();
    // A refusal blocks saving, so it takes the line ahead of the cut note, which only informs.
    if (!refused)
        refused = SceneText::cutNote(name_);
    refusal_->setText(refused.value_or(QString()));
    refusal_->setVisible(refused.has_value());
}

void ScenesSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing reads the console and fills the name; later updates come from
    // completed syncs.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    readConsole(true);
}

void ScenesSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::bg);
}
