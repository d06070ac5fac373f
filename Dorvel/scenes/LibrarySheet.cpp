/*
 * Shows the mixer's built-in preset slots, one library at a time, and lets the user recall, save
 * or delete the picked one. The library, slot, effect slot and recall scope are the sheet's state,
 * and refresh turns them, together with the model, into texts and enabled keys. A key press goes
 * through press, which checks, remembers the target and asks, and then run, which hands the
 * command to commands_. The reply comes back through answered and ends up in the answer line. Slot
 * contents are read from the model's catalogue each time, so the sheet keeps no copy.
 */
#include "scenes/LibrarySheet.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/RoundedPlate.h"
#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "scenes/SceneDialogs.h"
#include "scenes/SceneSlots.h"

#include "fx/FXType.h"
#include "x32/X32Sources.h"
#include "xair/XR18Choices.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const char* libraryIcon(X32::Lib lib)
{
    switch (lib.value()) {
    case X32::Lib::ch: return "slider.vertical.3";
    case X32::Lib::fx: return "sparkles";
    case X32::Lib::r: return "arrow.triangle.branch";
    case X32::Lib::mon: break;
    }
    return "network";
}

// One library tab: icon and title, lit in the accent colour while chosen.
class LibraryTab : public QAbstractButton {
public:
    // The tab keeps no checked state of its own. It asks `chosen` while painting, so something has
    // to repaint it when the library changes, and refresh does.
    LibraryTab(X32::Lib lib, std::function<bool()> chosen, QWidget* parent)
        : QAbstractButton(parent), lib_(lib), chosen_(std::move(chosen))
    {
        setFont(ControlFonts::font(13, QFont::DemiBold));
        setText(lib.title());
        setFixedHeight(32);
        setObjectName(QStringLiteral("tab:") + lib.rawValue());
    }
    QSize sizeHint() const override
    {
        // Padding of 12 on both sides, a 16 point icon and a gap of 7: a title 40 wide gives 87.
        // paintEvent places its parts by the same numbers, so change both together.
        return { fontMetrics().horizontalAdvance(text()) + 24 + 16 + 7, 32 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = chosen_();
        if (on) {
            QPainterPath path;
            // The half pixel inset puts the thin outline on pixel centres, which keeps its
            // straight sides sharp.
            path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
            p.fillPath(path, Theme::raised);
            p.setPen(QPen(Theme::edge, 1));
            p.drawPath(path);
        }
        const QColor ink = on ? Theme::accent : SceneLook::white(0.75);
        const QPixmap icon = Icons::pixmap(QString::fromLatin1(libraryIcon(lib_)), 16, ink, devicePixelRatioF());
        p.drawPixmap(QPointF(12, (height() - 16) / 2.0), icon);
        p.setPen(ink);
        p.setFont(font());
        p.drawText(QRect(12 + 16 + 7, 0, width() - 12 - 16 - 7, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    X32::Lib lib_;
    std::function<bool()> chosen_;
};

} // namespace

// Builds all widgets first and fills them last, since refresh touches the tabs, the list, the
// labels and the keys and needs them all to exist. The recall scope starts with every section on.
LibrarySheet::LibrarySheet(MixerModel& model, std::shared_ptr<SceneDialogs> dialogs, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , dialogs_(std::move(dialogs))
    , scope_(std::vector<bool>(size_t(X32::libChanScope().size()), true))
{
    setObjectName(QStringLiteral("LibrarySheet"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(1000, 660);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(SceneLook::text(QStringLiteral("Mixer Library"), 17, QFont::Bold, Theme::text, this));
    header->addSpacing(8);
    header->addWidget(SceneLook::text(L10n::text(QStringLiteral("믹서 내장 프리셋 슬롯 {0}개"), X32::Lib::count), 12,
                                  QFont::Normal, Theme::dim, this));
    header->addStretch(1);
    QPushButton* close = SceneLook::button(L10n::text(QStringLiteral("닫기")), "close", this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);

    QLabel* about = SceneLook::text(
        L10n::text(QStringLiteral("믹서 본체에 저장된 프리셋입니다. 채널·FX·라우팅 슬롯을 관리하며, 이 컴퓨터의 프리셋 팩은 "
                                  "Presets에서 엽니다.")),
        12, QFont::Normal, Theme::dim, this);
    about->setWordWrap(true);
    column->addWidget(about);
    column->addWidget(buildTabs(), 0, Qt::AlignLeft);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(14);
    // The list gets its slot count, the picked slot and the rows through these callbacks. A row is
    // worked out from the catalogue whenever it is asked for, so there is no second copy to keep
    // in step.
    list_ = new SceneSlotList(
        1, [] { return X32::Lib::count; }, [this] { return pick(); },
        [this](int slot) {
            SceneSlotList::Row row;
            row.label = slotLabel(slot);
            row.labelColour = Theme::dim;
            const bool filled = has(slot);
            const QString name = slotName(slot);
            // Three cases: an empty slot, a filled one without a name, and a named one. A slot can
            // hold data and have no name, so an empty name alone does not make it an empty slot.
            row.text = !filled ? L10n::text(QStringLiteral("빈 슬롯"))
                               : name.isEmpty() ? L10n::text(QStringLiteral("(이름 없음)")) : name;
            row.textColour = filled ? Theme::text : Theme::faint;
            if (filled && kind() == X32::Lib(X32::Lib::ch)) {
                row.badges = X32::libChanFlags();
                model_.catalog().observable().track();
                // Brings flag bits 8 to 13 down to 0 to 5, one for each badge. Flags of 0x0500
                // give 5, which sets badges 0 and 2.
                row.badgeBits = int((model_.catalog().intValue(kind().flags(slot)) >> 8) & 0x3f);
            }
            return row;
        });
    list_->setObjectName(QStringLiteral("slots"));
    list_->setLabelWidth(26);
    list_->setToolTip(L10n::text(QStringLiteral("이 채널 프리셋에 든 묶음 (/-libs/ch/NNN/flags 비트 8~13)")));
    connect(list_, &SceneSlotList::picked, this, &LibrarySheet::setPick);
    lower->addWidget(SceneLook::slotScroll(list_, 560, this));
    lower->addWidget(buildPanel(), 1);
    column->addLayout(lower, 1);

    // After every completed sync: the whole library again.
    connect(&model_, &MixerModel::syncGenChanged, this, [this] { readLibrary(); });
    connect(&commands_, &LibraryCommands::answered, this, &LibrarySheet::answered);
    // Has to be set before the first refresh, which passes it on through followName.
    followed_ = slotName(pick());
    refresh();
}

QWidget* LibrarySheet::buildTabs()
{
    // The rounded plate behind the tab row.
    auto* plate = new RoundedPlate(9, Theme::panel, this);
    auto* row = new QHBoxLayout(plate);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    for (const X32::Lib lib : X32::Lib::allCases()) {
        // The library is captured by value, because the loop variable is gone by the time the tab
        // paints or is clicked.
        auto* tab = new LibraryTab(lib, [this, lib] { return kind() == lib; }, plate);
        connect(tab, &QAbstractButton::clicked, this, [this, lib] { setKind(lib); });
        row->addWidget(tab);
        tabs_.push_back(tab);
    }
    return plate;
}

// Builds the right-hand card from top to bottom: title, a stack of pages for the libraries, the
// name field, the three keys, the answer and the hint. Labels that depend on the state start empty
// and get their text from refresh.
QWidget* LibrarySheet::buildPanel()
{
    auto* card = new Card(12, this);
    card->setMinimumWidth(380);
    QVBoxLayout* column = card->column();
    column->setSpacing(12);
    panelTitle_ = new SectionTitle(QString(), nullptr, card);
    column->addWidget(panelTitle_);

    blocks_ = new QStackedWidget(card);
    // Channel: target, recall scope keys and a note.
    auto* ch = new QWidget;
    auto* chBox = new QVBoxLayout(ch);
    chBox->setContentsMargins(0, 0, 0, 0);
    chBox->setSpacing(8);
    auto* targetRow = new QWidget(ch);
    auto* targetBox = new QHBoxLayout(targetRow);
    targetBox->setContentsMargins(0, 0, 0, 0);
    targetBox->setSpacing(8);
    targetBox->addWidget(SceneLook::text(L10n::text(QStringLiteral("대상")), 12.5, QFont::DemiBold, SceneLook::white(0.75), targetRow));
    target_ = SceneLook::text(QString(), 13, QFont::Bold, Theme::on, targetRow, true);
    target_->setObjectName(QStringLiteral("target"));
    targetBox->addWidget(target_, 1);
    targetRow->setToolTip(L10n::text(QStringLiteral("선택한 채널 번호와 이름입니다. 이 대상에만 프리셋을 불러오거나 저장합니다.")));
    chBox->addWidget(targetRow);
    chBox->addWidget(SceneLook::text(L10n::text(QStringLiteral("불러올 설정")), 12.5, QFont::DemiBold, SceneLook::white(0.75), ch));
    auto* scopeGrid = new QWidget(ch);
    auto* grid = new QGridLayout(scopeGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // One key for each scope bit, three to a row: bit 4 lands in row 1, column 1, counted from 0.
    // A key looks its bit up each time instead of holding a state, and flipScope is what changes
    // it.
    for (int bit = 0; bit < int(scope_.peek().size()); ++bit) {
        auto* key = new LitKey(
            scopeTitle(bit),
            [this, bit] { return size_t(bit) < scope().size() && scope()[size_t(bit)]; }, LitKey::amber, 28, 11.5, 1, 4,
            scopeGrid);
        key->setObjectName(QStringLiteral("scope:") + QString::number(bit));
        connect(key, &QAbstractButton::clicked, this, [this, bit] { flipScope(bit); });
        grid->addWidget(key, bit / 3, bit % 3);
    }
    scopeGrid->setToolTip(L10n::text(QStringLiteral("프리셋 리콜에 포함할 섹션 (HA · Config · Gate · Comp · EQ · Sends)")));
    chBox->addWidget(scopeGrid);
    QLabel* note = SceneLook::text(L10n::text(QStringLiteral("켜진 항목만 적용합니다. 이름 · 색상을 끄면 현재 채널 이름을 유지합니다.")),
                               11.5, QFont::Normal, Theme::dim, ch);
    note->setWordWrap(true);
    chBox->addWidget(note);
    // The stack becomes the owner of this page, which was made without a parent. refresh picks a
    // page by the library's number, so the pages must be added in the order of the X32::Lib
    // values.
    blocks_->addWidget(ch);

    // Effects: the FX slot keys and the slot's current type.
    auto* fx = new QWidget;
    auto* fxBox = new QVBoxLayout(fx);
    fxBox->setContentsMargins(0, 0, 0, 0);
    fxBox->setSpacing(8);
    auto* slotRow = new QHBoxLayout;
    // Eight keys and the caption share the card: at 8 apart the caption's
    // English ("FX slot") would be cut.
    slotRow->setSpacing(6);
    slotRow->addWidget(SceneLook::text(L10n::text(QStringLiteral("FX 슬롯")), 12.5, QFont::DemiBold, SceneLook::white(0.75), fx));
    // The mixer's profile says which effect slots there are. Each key carries the slot's own
    // number, not its place in the row.
    for (const int n : model_.profile().fxSlotNumbers()) {
        auto* key = new LitKey(QString::number(n), [this, n] { return fxSlot() == n; }, LitKey::amber, 26, 12, 1, 4, fx);
        key->setObjectName(QStringLiteral("fx:") + QString::number(n));
        key->setFixedWidth(32);
        connect(key, &QAbstractButton::clicked, this, [this, n] { setFxSlot(n); });
        slotRow->addWidget(key);
    }
    slotRow->addStretch(1);
    fxBox->addLayout(slotRow);
    fxNow_ = SceneLook::text(QString(), 12, QFont::Normal, Theme::dim, fx);
    fxBox->addWidget(fxNow_);
    blocks_->addWidget(fx);

    for (const char* text : { "라우팅 프리셋 = 입력 · 출력 연결 전부 (/config/routing …)",
                              "AES50 프리셋 = AES50 에 붙은 DP48 개인 모니터 설정 (펌웨어 4.0~)" }) {
        QLabel* label = SceneLook::text(L10n::text(QString::fromUtf8(text)), 12, QFont::Normal, Theme::dim, nullptr);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        blocks_->addWidget(label);
    }
    column->addWidget(blocks_);
    column->addStretch(1);

    name_ = SceneText::nameField(L10n::text(QStringLiteral("프리셋 이름")), card);
    // Each edit runs refresh, so the save key and the refusal text follow the typing. refresh also
    // uses widgets made further down, so nothing may write into this field before the panel is
    // finished.
    connect(name_, &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(name_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    recall_ = SceneLook::button(L10n::text(QStringLiteral("리콜")), "recall", card);
    save_ = SceneLook::button(L10n::text(QStringLiteral("저장")), "save", card);
    delete_ = SceneLook::button(L10n::text(QStringLiteral("지우기")), "delete", card);
    for (QPushButton* b : { recall_, save_, delete_ })
        buttons->addWidget(b);
    buttons->addStretch(1);
    connect(recall_, &QPushButton::clicked, this, [this] { press(QStringLiteral("load")); });
    connect(save_, &QPushButton::clicked, this, [this] { press(QStringLiteral("save")); });
    connect(delete_, &QPushButton::clicked, this, [this] { press(QStringLiteral("delete")); });
    column->addLayout(buttons);
    // The console's answer to a save or delete takes a line kept for it,
    // empty until then: nothing the user aims at moves when it comes.
    answer_ = SceneLook::text(QString(), 11.5, QFont::DemiBold, SceneLook::white(0.75), card);
    answer_->setObjectName(QStringLiteral("answer"));
    // Two lines: a refused name's reason is longer than the console's answers.
    answer_->setWordWrap(true);
    answer_->setFixedHeight(2 * QFontMetrics(answer_->font()).height());
    column->addWidget(answer_);
    hint_ = SceneLook::text(QString(), 11.5, QFont::Normal, SceneLook::white(0.55), card);
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setWordWrap(true);
    column->addWidget(hint_);
    return card;
}

// Registers with the catalogue's observable before reading, so a caller inside an observation
// scope hears of later changes. The address comes from the current library, so the same slot
// number gives another name on another tab.
QString LibrarySheet::slotName(int slot) const
{
    model_.catalog().observable().track();
    return model_.catalog().text(kind().name(slot));
}

// One sign is enough: a data flag other than 0, or a name that is not empty. The list, the recall
// and delete keys and the overwrite warning all go by this answer, so they agree on what counts as
// filled.
bool LibrarySheet::has(int slot) const
{
    model_.catalog().observable().track();
    return model_.catalog().intValue(kind().hasData(slot)) != 0 || !slotName(slot).isEmpty();
}

QString LibrarySheet::slotLabel(int slot)
{
    return XR18::two(slot);
}

// These bit numbers are the ones scopeMask packs, so a title has to stay with its bit. Bits past 5
// have no title.
QString LibrarySheet::scopeTitle(int bit)
{
    switch (bit) {
    case 0: return L10n::text(QStringLiteral("입력 · 게인"));
    case 1: return L10n::text(QStringLiteral("이름 · 색상"));
    case 2: return QStringLiteral("Gate");
    case 3: return QStringLiteral("Comp");
    case 4: return QStringLiteral("EQ");
    case 5: return QStringLiteral("Sends");
    default: break;
    }
    return QString();
}

// Packs the lit keys into one number, with key i as bit i: Gate and EQ alone give 4 + 16 = 20, and
// the six titled keys together give 63. The bound of 31 keeps the shift out of the sign bit of an
// int.
int LibrarySheet::scopeMask() const
{
    int mask = 0;
    const std::vector<bool>& bits = scope();
    for (size_t i = 0; i < bits.size() && i < 31; ++i) {
        if (bits[i])
            mask |= 1 << i;
    }
    return mask;
}

// The condition that recall, save and delete share. A mixer still being synced does not pass,
// since only the connected state counts.
bool LibrarySheet::idle() const
{
    return model_.status() == MixerModel::Status::connected && !model_.sceneLoading();
}

// The selected strip as a channel preset target. It is empty when the strip has no such index,
// which blocks recall and save in the channel library but not in the others.
std::optional<int64_t> LibrarySheet::selectIndex() const
{
    return X32::selectIndex(model_.selected());
}

// A slot the list shows filled can be recalled and deleted: what fills it
// was heard from the console, in a read or in its answer to a save.
bool LibrarySheet::canRecall() const
{
    return has(pick()) && idle() && (kind() != X32::Lib(X32::Lib::ch) || selectIndex().has_value());
}

// Saving does not ask for a filled slot, since it can fill an empty one as well as replace a
// preset. The name in the field has to be one the commands accept.
bool LibrarySheet::canSave() const
{
    return idle() && (kind() != X32::Lib(X32::Lib::ch) || selectIndex().has_value()) && !nameRefusal();
}

// No result means the name can be used. Both the save key and the answer line ask here, so a dark
// key comes with its reason.
std::optional<QString> LibrarySheet::nameRefusal() const
{
    const std::optional<QString> why = commands_.nameRefusal(name());
    return why ? std::optional<QString>(L10n::displayStored(*why)) : std::nullopt;
}

// Unlike a recall, this needs no selected channel even in the channel library, because only the
// slot is touched.
bool LibrarySheet::canDelete() const
{
    return has(pick()) && idle();
}

// Gives the reason when idle() is false, and nothing exactly when idle() is true. The two test the
// same status and loading state, so they must change together.
std::optional<QString> LibrarySheet::unavailable() const
{
    switch (model_.status()) {
    case MixerModel::Status::connected:
        if (model_.sceneLoading())
            return L10n::text(QStringLiteral("믹서가 불러오는 중입니다. 끝나면 리콜 · 저장 · 지우기를 할 수 있습니다."));
        return std::nullopt;
    case MixerModel::Status::syncing:
        return L10n::text(QStringLiteral("믹서를 읽는 중입니다. 다 읽으면 리콜 · 저장 · 지우기를 할 수 있습니다."));
    case MixerModel::Status::off:
    case MixerModel::Status::connecting:
    case MixerModel::Status::lost:
        break;
    }
    return L10n::text(QStringLiteral("믹서에 연결되어 있지 않아 리콜 · 저장 · 지우기를 할 수 없습니다."));
}

// Puts the last command into words. No answer in said_ means the command is still under way, while
// Answer::none means the console stayed silent, so that text tells the user to check the result.
// The label comes from said_ and not from the pick, so the line goes on naming the right slot
// after the user picks another.
QString LibrarySheet::answerText() const
{
    // An answer about another library is held back, not dropped. It shows again when the user
    // returns to that tab, unless a newer command has replaced it.
    if (!said_ || !(said_->lib == kind()))
        return QString();
    using Command = LibraryCommands::Command;
    using Answer = LibraryCommands::Answer;
    const QString label = slotLabel(said_->entry);
    const Command command = said_->command;
    if (!said_->answer) {
        return command == Command::load   ? L10n::text(QStringLiteral("{0} 프리셋을 리콜하는 중…"), label)
               : command == Command::save ? L10n::text(QStringLiteral("{0} 슬롯에 저장하는 중…"), label)
                                          : L10n::text(QStringLiteral("{0} 슬롯을 지우는 중…"), label);
    }
    switch (*said_->answer) {
    case Answer::done:
        return command == Command::load   ? L10n::text(QStringLiteral("{0} 프리셋을 리콜했습니다."), label)
               : command == Command::save ? L10n::text(QStringLiteral("{0} 슬롯에 저장했습니다."), label)
                                          : L10n::text(QStringLiteral("{0} 슬롯을 지웠습니다."), label);
    case Answer::refused:
        return command == Command::load   ? L10n::text(QStringLiteral("믹서가 {0} 프리셋 리콜을 거절했습니다."), label)
               : command == Command::save ? L10n::text(QStringLiteral("믹서가 {0} 슬롯 저장을 거절했습니다."), label)
                                          : L10n::text(QStringLiteral("믹서가 {0} 슬롯 지우기를 거절했습니다."), label);
    case Answer::none:
        break;
    }
    return command == Command::load
        ? L10n::text(QStringLiteral("믹서가 {0} 프리셋 리콜에 답하지 않았습니다. 대상의 설정을 확인하세요."), label)
        : command == Command::save
        ? L10n::text(QStringLiteral("믹서가 {0} 슬롯 저장에 답하지 않았습니다. 목록에서 저장됐는지 확인하세요."), label)
        : L10n::text(QStringLiteral("믹서가 {0} 슬롯 지우기에 답하지 않았습니다. 목록에서 지워졌는지 확인하세요."), label);
}

// Joins the question from translated pieces, whose own spaces keep them apart. An effect recall
// into slot 2 becomes the caption, then "FX 2 에", then the closing question. Anything but "load"
// and "save" gets the delete question.
QString LibrarySheet::askTitle(const QString& ask) const
{
    QString caption = slotLabel(pick());
    if (const QString n = slotName(pick()); !n.isEmpty())
        caption += QStringLiteral(" · ") + n;
    // The strip remembered by press comes first, so the question names the channel that run will
    // use even if the selection moves meanwhile.
    const QString target = model_.stripReference(actionTarget_.value_or(model_.selected()));
    const X32::Lib lib = kind();
    const bool ch = lib == X32::Lib(X32::Lib::ch);
    const bool fx = lib == X32::Lib(X32::Lib::fx);
    if (ask == QLatin1String("load")) {
        QString t = L10n::text(QStringLiteral("{0} 프리셋을 "), caption);
        if (ch)
            t += L10n::text(QStringLiteral("{0} 에 "), target);
        else if (fx)
            t += L10n::text(QStringLiteral("FX {0} 에 "), fxSlot());
        return t + L10n::text(QStringLiteral("리콜할까요?"));
    }
    if (ask == QLatin1String("save")) {
        QString t = L10n::text(QStringLiteral("{0} 슬롯에 "), caption);
        if (ch)
            t += L10n::text(QStringLiteral("{0}을(를) "), target);
        else if (fx)
            t += L10n::text(QStringLiteral("FX {0}을(를) "), fxSlot());
        else
            t += L10n::text(QStringLiteral("지금 라우팅을 "));
        t += L10n::text(QStringLiteral("저장할까요?"));
        // Only a filled slot earns the overwrite warning, judged at the moment of asking.
        if (has(pick()))
            t += L10n::text(QStringLiteral(" 기존 프리셋을 덮어씁니다."));
        return t;
    }
    return L10n::text(QStringLiteral("{0} 프리셋을 삭제할까요?"), caption);
}

// The library changes first, because the read and the slot's name both go by the current one. The
// picked slot number stays, so slot 5 of one library leads to slot 5 of the next, and the field
// takes the name found there.
void LibrarySheet::setKind(X32::Lib lib)
{
    if (lib == kind())
        return;
    kind_.set(int(lib.value()));
    readLibrary();
    setName(slotName(pick()));
    followed_ = slotName(pick());
}

// Slots count from 1, and a number outside the range leaves the pick as it was. Text typed into
// the name field gives way to the new slot's name.
void LibrarySheet::setPick(int slot)
{
    if (slot < 1 || slot > X32::Lib::count)
        return;
    pick_.set(slot);
    setName(slotName(slot));
    // Remembers the slot's name that the field has just been given, which followName later passes
    // on as the last one followed.
    followed_ = slotName(slot);
}

QString LibrarySheet::name() const
{
    return name_->text();
}

void LibrarySheet::setName(const QString& name)
{
    name_->setText(name);
}

// Changes a copy and sets it as a whole, so the change goes through scope_ itself. A bit outside
// the range leaves the same values.
void LibrarySheet::flipScope(int bit)
{
    std::vector<bool> bits = scope();
    if (bit >= 0 && size_t(bit) < bits.size())
        bits[size_t(bit)] = !bits[size_t(bit)];
    scope_.set(std::move(bits));
}

// Asks for the current library only. That happens at the first showing, after a change of tab and
// after each completed sync, so the other libraries wait until their tab is chosen.
void LibrarySheet::readLibrary()
{
    commands_.read(kind());
}

void LibrarySheet::followName()
{
    SceneText::followName(name_, followed_, slotName(pick()));
}

// Checks, remembers, asks and then runs. The permission is tested again here, so a call that does
// not come from an enabled key is held to the same rules. The target and the transfer epoch are
// stored before the question, because the selection or the connection can change while it is open.
void LibrarySheet::press(const QString& ask)
{
    const bool allowed = ask == QLatin1String("load")   ? canRecall()
                         : ask == QLatin1String("save") ? canSave()
                                                        : canDelete();
    if (!allowed)
        return;
    // Deleting has no channel target, so it leaves the remembered one alone.
    if (ask != QLatin1String("delete"))
        actionTarget_ = model_.selected();
    actionEpoch_ = model_.transferEpoch();
    ask_ = ask;
    // Without a dialogs object nobody can say yes, so nothing is run.
    const bool yes = dialogs_
        && dialogs_->confirm(askTitle(ask), SceneText::askButton(ask), SceneText::askDestroys(ask));
    // Takes the question out and clears it in one step, whatever the answer was. If it was cleared
    // while the dialog was open, nothing runs.
    const std::optional<QString> pending = std::exchange(ask_, std::nullopt);
    if (yes && pending)
        run(*pending);
}

void LibrarySheet::run(const QString& action)
{
    // No press yet: nothing. A press for another connection or console
    // state is dropped by the commands.
    if (!actionEpoch_)
        return;
    const X32::Lib lib = kind();
    // The strip is the one remembered at the press, not the one selected now.
    const LibraryCommands::Target target { X32::selectIndex(actionTarget_.value_or(model_.selected())), scopeMask(),
                                           fxSlot() };
    using Command = LibraryCommands::Command;
    const Command command = action == QLatin1String("load")   ? Command::load
                            : action == QLatin1String("save") ? Command::save
                                                              : Command::remove;
    // The epoch goes along with each command, so one confirmed too late can be told from a current
    // one. Only a save needs the name, and a delete takes no target.
    const bool sent = command == Command::load   ? commands_.load(lib, pick(), target, *actionEpoch_)
                      : command == Command::save ? commands_.save(lib, pick(), name(), target, *actionEpoch_)
                                                 : commands_.remove(lib, pick(), *actionEpoch_);
    // The line belongs to this press from now on: whatever an earlier one
    // said is gone, and it waits for this one's answer.
    said_.reset();
    // A command that was not sent leaves the line empty instead of showing it as under way.
    if (sent)
        said_ = Said { lib, pick(), command, std::nullopt };
    refresh();
}

// Takes the slot and library from the outcome and not from the sheet, because the user may have
// picked something else while the console was working.
void LibrarySheet::answered(const LibraryCommands::Outcome& outcome)
{
    // The commands tell only their latest command, which is this press's.
    said_ = Said { outcome.lib, outcome.entry, outcome.command, outcome.answer };
    refresh();
}

// Brings each label and key in line with the current state. The observation scope opens first, so
// the model and catalogue values read below are the ones the tracker follows. It sends nothing to
// the mixer, so it can run after each edit, command and answer.
void LibrarySheet::refresh()
{
    ObservationScope scope(tracker_);
    followName();
    const X32::Lib lib = kind();
    panelTitle_->setText(L10n::text(QStringLiteral("{0} {1} 프리셋"), slotLabel(pick()), lib.title()));
    blocks_->setCurrentIndex(int(lib.value()));
    // Without a usable strip the target line asks for a channel in another colour, and canRecall
    // and canSave keep their keys dark for the same reason.
    if (const std::optional<int64_t> sel = selectIndex(); sel) {
        target_->setText(model_.stripReference(model_.selected()));
        SceneLook::setColour(target_, Theme::on);
    } else {
        target_->setText(L10n::text(QStringLiteral("채널을 먼저 고르세요")));
        SceneLook::setColour(target_, Theme::solo);
    }
    if (const std::optional<FXType> type = model_.fxType(fxSlot()))
        fxNow_->setText(L10n::text(QStringLiteral("지금 FX {0} = {1}"), fxSlot(), type->name));
    else
        fxNow_->setText(QString());
    // A demo or offline document recalls on its simulated console, not on
    // a real one's library.
    const QString hint = model_.services().runsOffline()
        ? L10n::text(QStringLiteral("오프라인 — 프리셋은 믹서 안에 있어 실물에 연결해야 사용 가능"))
        : L10n::text(QStringLiteral("리콜하면 대상 설정이 즉시 바뀝니다 (리콜 뒤 다시 동기화)."));
    // Why the keys are dark comes first, so a filled slot that cannot be
    // recalled now says why.
    const std::optional<QString> why = unavailable();
    hint_->setText(why ? *why + QLatin1Char('\n') + hint : hint);
    // A name the console cannot store says so where its answers appear.
    const std::optional<QString> refused = nameRefusal();
    // A refused name takes the line over and hides the last answer, which comes back once the name
    // is acceptable.
    answer_->setText(refused.value_or(answerText()));
    // While a command is under way there is no answer yet, so the line keeps its plain colour. A
    // refusal by the console and its silence both count as bad, but only in the library that the
    // line speaks about.
    const bool bad = refused
        || (said_ && said_->answer && *said_->answer != LibraryCommands::Answer::done && said_->lib == kind());
    SceneLook::setColour(answer_, bad ? Theme::mute : SceneLook::white(0.75));
    recall_->setEnabled(canRecall());
    save_->setEnabled(canSave());
    delete_->setEnabled(canDelete());
    // The tabs and the list fetch their state through callbacks, so they have to be told to paint
    // again.
    for (QWidget* tab : tabs_)
        tab->update();
    list_->update();
}

void LibrarySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing starts a read. When the sheet is hidden and shown again it keeps what
    // the catalogue holds.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    readLibrary();
}

void LibrarySheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::bg);
}
