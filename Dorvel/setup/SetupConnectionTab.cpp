/*
 * Builds the connection page: the left card finds, picks and renames a console, the right card
 * shows the state of the link and acts on it. The constructor creates the widgets and wires their
 * signals to small actions; refresh() fills in translated texts, visibility and enabled states.
 * refresh() runs inside an observation scope, so a change in a model value it read brings it back.
 * The tab's own state, the picked endpoint and the bad-address flag, is not a model value, so the
 * handlers that change it call refresh() themselves.
 */
#include "setup/SetupConnectionTab.h"

#include "console/ConsoleName.h"
#include "controls/Card.h"
#include "controls/EditRefusalTip.h"
#include "controls/PlainLabel.h"
#include "controls/SectionTitle.h"
#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "console/Human.h"
#include "model/MixerModel.h"
#include "setup/SetupField.h"
#include "setup/SetupMixerList.h"
#include "xair/XR18Prefs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel* connLabel(QWidget* parent, qreal size, QFont::Weight weight, const QColor& colour, bool digits = false)
{
    return PlainLabel::make(QString(), size, weight, colour, parent, digits);
}

// Changes only the text colour in a copy of the label's palette, so its other colours stay.
// refresh() uses it to recolour the status without building a new label.
void connInk(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

QPushButton* connButton(QWidget* parent, const char* name, int width = 0)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog an auto-default button can take the Enter key, so Return in the address field
    // could press a button besides starting its own connection attempt.
    b->setAutoDefault(false);
    // A width of 0 leaves the button at its natural size, so a translated label can set it.
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

// A label (12 points, dim), a flexible space and the content.
QWidget* connRow(QWidget* parent, QLabel* label, QWidget* content)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(label);
    line->addStretch(1);
    line->addWidget(content);
    return row;
}

// A check row that only shows a fixed state: clicking it does nothing.
QWidget* connCheck(QWidget* parent, const QString& label, bool ticked)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("check ") + label);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    auto* box = new QLabel(row);
    // The pixmap is drawn once, at the scale the parent has while the tab is built; refresh()
    // changes only the row's tooltip.
    box->setPixmap(Icons::pixmap(ticked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 14,
                                 ticked ? Theme::accent : Theme::faint, parent->devicePixelRatioF()));
    line->addWidget(box);
    auto* text = connLabel(row, 13, QFont::Normal, ticked ? Theme::text : Theme::dim);
    text->setText(label);
    line->addWidget(text);
    line->addStretch(1);
    return row;
}

// Hands the label back twice: through `out` for the member that refresh() fills later, and as the
// result so it can go straight into addWidget().
QWidget* connNote(QWidget* parent, QLabel** out, const QColor& colour)
{
    auto* note = connLabel(parent, 11, QFont::Normal, colour);
    note->setWordWrap(true);
    *out = note;
    return note;
}

QWidget* connSpaced(QWidget* parent, QWidget* inner, int above)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, above, 0, 0);
    column->setSpacing(0);
    // Gives the inner widget an owner. The section titles passed in are created without a parent,
    // so from here on the box deletes them.
    inner->setParent(box);
    column->addWidget(inner);
    return box;
}

// In the order the rows are appended to checks_: Auto Connect, Auto Sync, Mixer → PC, PC → Mixer.
// refresh() indexes this table up to checks_.size(), so a new row needs its text here or the read
// runs past the end.
const char* const connCheckHelp[] = {
    "앱을 켤 때 마지막 믹서에 자동 연결 (항상 켜짐)",
    "붙으면 믹서 → 이 컴퓨터로 전체 읽기 (항상)",
    "믹서 값을 읽어 옴",
    "이 앱은 안 함 — 화면 값을 믹서에 한꺼번에 쓰지 않음 (실물 보호)",
};

} // namespace

// An empty `addresses` falls back to the local IPv4 list of UDPSocket; a caller can pass its own
// source instead. refresh() calls whichever was chosen on each run.
SetupConnectionTab::SetupConnectionTab(MixerModel& model, Addresses addresses, QWidget* parent)
    : QWidget(parent)
    , m_(model)
    , addresses_(addresses ? std::move(addresses) : Addresses([] { return UDPSocket::localIPv4(); }))
{
    setObjectName(QStringLiteral("SetupConnectionTab"));
    auto* cards = new QHBoxLayout(this);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);

    // Left: where to connect, and the console's name.
    auto* left = new Card(12, this);
    left->setFixedWidth(430);
    QVBoxLayout* lc = left->column();
    lc->setSpacing(10);
    auto* manual = new QHBoxLayout;
    manual->setSpacing(8);
    address_ = new SetupField(QString(), true, false, left);
    address_->setObjectName(QStringLiteral("setup-address"));
    manual->addWidget(address_, 1);
    direct_ = connButton(left, "setup-direct", 96);
    manual->addWidget(direct_);
    lc->addLayout(manual);
    lc->addWidget(connNote(left, &badNote_, Theme::mute));
    badNote_->setObjectName(QStringLiteral("setup-address-note"));
    badNote_->hide();
    auto* header = new QHBoxLayout;
    listTitle_ = connLabel(left, 12, QFont::DemiBold, Theme::dim);
    header->addWidget(listTitle_);
    header->addStretch(1);
    rescan_ = connButton(left, "setup-rescan", 96);
    header->addWidget(rescan_);
    lc->addLayout(header);
    // The list asks for the pick through this lambda instead of being handed a value, so the tab
    // stays the one owner of pick_ and calls pickChanged() after changing it.
    list_ = new SetupMixerList(m_, [this] { return pick_; }, left);
    lc->addWidget(list_);
    lc->addWidget(connSpaced(left, new SectionTitle(QStringLiteral("Rename Mixer")), 4));
    auto* renameRow = new QHBoxLayout;
    renameRow->setSpacing(8);
    rename_ = new SetupField(QString(), false, false, left);
    rename_->setObjectName(QStringLiteral("setup-rename"));
    renameRow->addWidget(rename_, 1);
    renameButton_ = connButton(left, "setup-rename-button");
    // A disabled button emits no clicked signal, so renameConsole() could not give the reason for
    // a refusal; this hook does it.
    EditRefusalTip::tellOnRefusedPress(renameButton_, m_);
    renameRow->addWidget(renameButton_);
    lc->addLayout(renameRow);
    lc->addWidget(connNote(left, &firmware_, Theme::faint));
    lc->addStretch(1);
    cards->addWidget(left);

    // Right: the connection itself.
    auto* right = new Card(12, this);
    QVBoxLayout* rc = right->column();
    rc->setSpacing(12);
    rc->addWidget(new SectionTitle(QStringLiteral("Connection"), nullptr, right));
    auto* options = new QHBoxLayout;
    auto* optionChecks = new QVBoxLayout;
    optionChecks->setSpacing(6);
    // The order of appending fixes the indexes used just below and in connCheckHelp.
    checks_ << connCheck(right, QStringLiteral("Auto Connect"), true) << connCheck(right, QStringLiteral("Auto Sync"), true);
    optionChecks->addWidget(checks_[0]);
    optionChecks->addWidget(checks_[1]);
    options->addLayout(optionChecks);
    options->addStretch(1);
    connect_ = connButton(right, "setup-connect", 120);
    options->addWidget(connect_, 0, Qt::AlignTop);
    rc->addLayout(options);

    auto* statusLabel = connLabel(right, 12, QFont::Normal, Theme::dim);
    statusLabel->setText(QStringLiteral("Status:"));
    status_ = connLabel(right, 12.5, QFont::DemiBold, Theme::accent);
    status_->setObjectName(QStringLiteral("setup-status"));
    rc->addWidget(connRow(right, statusLabel, status_));
    missingLabel_ = connLabel(right, 12, QFont::Normal, Theme::dim);
    missing_ = connLabel(right, 12, QFont::Medium, Theme::dim, true);
    missing_->setObjectName(QStringLiteral("setup-missing"));
    missingRow_ = connRow(right, missingLabel_, missing_);
    rc->addWidget(missingRow_);
    modelLabel_ = connLabel(right, 12, QFont::Normal, Theme::dim);
    model_ = connLabel(right, 12.5, QFont::Bold, Theme::text, true);
    model_->setObjectName(QStringLiteral("setup-model"));
    rc->addWidget(connRow(right, modelLabel_, model_));

    rc->addWidget(connSpaced(right, new SectionTitle(QStringLiteral("Sync Direction")), 6));
    auto* sync = new QHBoxLayout;
    auto* syncChecks = new QVBoxLayout;
    syncChecks->setSpacing(6);
    checks_ << connCheck(right, QStringLiteral("Mixer → PC"), true) << connCheck(right, QStringLiteral("PC → Mixer"), false);
    syncChecks->addWidget(checks_[2]);
    syncChecks->addWidget(checks_[3]);
    sync->addLayout(syncChecks);
    sync->addStretch(1);
    reread_ = connButton(right, "setup-reread", 140);
    sync->addWidget(reread_, 0, Qt::AlignTop);
    rc->addLayout(sync);

    auto* initLabel = connLabel(right, 12, QFont::Normal, Theme::dim);
    initLabel->setText(QStringLiteral("Init Mixer Settings:"));
    initialize_ = connButton(right, "setup-initialize", 120);
    initialize_->setText(QStringLiteral("Initialize"));
    // No signal is connected to this button, and refresh() keeps it disabled whatever the
    // connection state.
    initialize_->setEnabled(false);
    rc->addWidget(connRow(right, initLabel, initialize_));

    rc->addWidget(connSpaced(right, new SectionTitle(QStringLiteral("This Computer")), 6));
    auto* computer = new QHBoxLayout;
    auto* ipLabel = connLabel(right, 12, QFont::Normal, Theme::dim);
    ipLabel->setText(QStringLiteral("IP Address(es)"));
    computer->addWidget(ipLabel, 0, Qt::AlignTop);
    computer->addStretch(1);
    auto* ipColumn = new QVBoxLayout;
    ipColumn->setSpacing(3);
    // The address lines get a widget of their own because refresh() deletes all its direct label
    // children. The version label sits outside it and survives.
    ips_ = new QWidget(right);
    auto* ipLines = new QVBoxLayout(ips_);
    ipLines->setContentsMargins(0, 0, 0, 0);
    ipLines->setSpacing(3);
    ipColumn->addWidget(ips_, 0, Qt::AlignRight);
    version_ = connLabel(right, 11, QFont::Normal, Theme::faint);
    version_->setObjectName(QStringLiteral("setup-version"));
    version_->setContentsMargins(0, 4, 0, 0);
    ipColumn->addWidget(version_, 0, Qt::AlignRight);
    computer->addLayout(ipColumn);
    rc->addLayout(computer);
    rc->addStretch(1);
    cards->addWidget(right, 1);

    connect(direct_, &QPushButton::clicked, this, [this] { attempt(address_->text()); });
    // Return in the field and the direct button take the same path. Both use the typed text, even
    // when a list entry is picked.
    connect(address_, &QLineEdit::returnPressed, this, [this] { attempt(address_->text()); });
    // textChanged also fires for setText(), so the connect button's state follows an address
    // filled in by the program, not just typing.
    connect(address_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(rescan_, &QPushButton::clicked, this, [this] { m_.discover(); });
    connect(list_, &SetupMixerList::clicked, this, [this](const QString& endpoint) {
        // Set before setText(), because that call can run refresh() through textChanged and
        // refresh() reads pick_. If the field already held this endpoint no signal comes, so the
        // handler calls refresh() itself as well.
        pick_ = endpoint;
        address_->setText(endpoint);
        list_->pickChanged();
        refresh();
    });
    // A double click connects without touching the address note.
    connect(list_, &SetupMixerList::doubleClicked, this,
            [this](const QString& endpoint) { m_.connectTo(endpoint, true); });
    connect(connect_, &QPushButton::clicked, this, &SetupConnectionTab::pressConnect);
    connect(reread_, &QPushButton::clicked, this, &SetupConnectionTab::reread);
    connect(rename_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Cuts by graphemes, so a letter with a combining accent counts as one and is not split.
        // setText() does not emit textEdited, so the handler does not call itself again.
        if (Human::graphemeCount(text) > nameLimit)
            rename_->setText(Human::leftGraphemes(text, nameLimit));
        refresh();
    });
    // Covers changes made by the program too, such as the clear() after a rename, which textEdited
    // does not report.
    connect(rename_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(renameButton_, &QPushButton::clicked, this, &SetupConnectionTab::renameConsole);
    refresh();
}

SetupConnectionTab::StatusLine SetupConnectionTab::statusText(MixerModel& model)
{
    switch (model.status()) {
    case MixerModel::Status::off:
        return { QStringLiteral("searching devices"), Theme::accent };
    case MixerModel::Status::connecting:
        return { L10n::text(QStringLiteral("연결 중 · {0}"), model.host()), Theme::solo };
    case MixerModel::Status::syncing: {
        const double fraction = model.syncProgress();
        // A progress that is not finite shows as 0, and anything outside 0 to 1 is clamped.
        // Rounding down turns 0.996 into 99, so 100 appears only when the fraction reaches 1.
        const double percent = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) * 100 : 0.0;
        return { L10n::text(QStringLiteral("읽는 중 {0}%"), QString::number(int(std::floor(percent)))), Theme::solo };
    }
    case MixerModel::Status::connected:
        return { QStringLiteral("connected"), Theme::on };
    case MixerModel::Status::lost:
        return { L10n::text(QStringLiteral("끊김 · 다시 붙는 중")), Theme::mute };
    }
    return { QString(), Theme::dim };
}

QString SetupConnectionTab::connectTarget() const
{
    // A picked list entry wins over the typed text. Only the connect button asks here.
    return pick_ ? *pick_ : address_->text();
}

void SetupConnectionTab::attempt(const QString& target)
{
    // A false result shows the address note, and the next accepted attempt hides it again. bad_ is
    // a plain member the tracker does not see, hence the direct refresh().
    bad_ = !m_.connectTo(target, true);
    refresh();
}

void SetupConnectionTab::pressConnect()
{
    // In every state but off the press ends the connection, including while connecting or after a
    // loss. This matches the label refresh() gives the button.
    if (m_.status() != MixerModel::Status::off) {
        m_.disconnectConsole();
        return;
    }
    const QString target = connectTarget();
    // An empty target ends here quietly, without bringing up the address note.
    if (target.isEmpty())
        return;
    attempt(target);
}

void SetupConnectionTab::reread()
{
    // The status is tested again at the press, so nothing below runs unless the console is
    // connected at that moment.
    if (m_.status() != MixerModel::Status::connected)
        return;
    // Any paced write in progress belongs to the state being replaced.
    m_.raiseTransferEpoch();
    // Cleared before resync(), so the edits on record are gone by the time the console's values
    // are asked for again.
    m_.manualEdits().clear(false);
    // Without a link the two steps above have still taken place, but no new read is started.
    if (MixerLinkPort* link = m_.link())
        link->resync();
}

void SetupConnectionTab::renameConsole()
{
    // A rename is written as typed: no trimming, only what cannot stand in
    // a name taken out.
    const QString name = ConsoleName::cleaned(rename_->text());
    // refresh() enables the button on the raw text, so a text made up only of characters that
    // cleaned() removes gets this far and is stopped by the empty name. The refusal is worked out
    // again on the very name about to be sent.
    if (name.isEmpty() || !renameButton_->isEnabled()
        || ConsoleName::refusal(ConsoleName::Kind::console, name, m_.profile()))
        return;
    // What was typed stays while the console cannot take it.
    if (!m_.programmaticWrite(XR18Prefs::mixerName(), OSC::Arg::s(name))) {
        EditRefusalTip::tell(renameButton_, m_);
        return;
    }
    // Emits textChanged, so refresh() disables the button again and the placeholder becomes
    // visible.
    rename_->clear();
}

void SetupConnectionTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the dock keeps what was typed.
    if (event->spontaneous())
        return;
    // Each show that does not come from the window system, such as switching to this tab, replaces
    // the typed text with the model's host and starts a new search. The pick is left as it was.
    address_->setText(m_.host());
    m_.discover();
}

QStringList SetupConnectionTab::computerLines() const
{
    QStringList out;
    // Reads the lines back from the labels, so the result is what the tab displays: the addresses
    // first, the version last.
    for (QLabel* l : ips_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        out << l->text();
    out << version_->text();
    return out;
}

void SetupConnectionTab::refresh()
{
    // Model reads below this line register with tracker_. A read moved above it would no longer
    // bring the tab back here when its value changes.
    ObservationScope scope(tracker_);
    const MixerModel::Status status = m_.status();
    const bool connected = status == MixerModel::Status::connected;
    const bool loading = m_.sceneLoading();
    const bool x32 = m_.profile().family == MixerFamily::x32;

    address_->setPlaceholderText(L10n::text(QStringLiteral("IP (예: 192.168.0.50)")));
    direct_->setText(L10n::text(QStringLiteral("직접 연결")));
    badNote_->setText(L10n::text(QStringLiteral("주소 형식: 192.168.0.50 또는 192.168.0.50:10024")));
    badNote_->setVisible(bad_);
    listTitle_->setText(L10n::text(QStringLiteral("사용할 믹서")));
    rescan_->setText(L10n::text(QStringLiteral("다시 찾기")));

    const QString nameAddress = XR18Prefs::mixerName();
    const bool nameKnown = m_.known(nameAddress);
    // The empty field shows the console's present name once it has arrived, and the length limit
    // until then.
    rename_->setPlaceholderText(nameKnown ? m_.s(nameAddress)
                                          : L10n::text(QStringLiteral("믹서 이름 ({0}자)"), nameLimit));
    renameButton_->setText(L10n::text(QStringLiteral("이름 바꾸기")));
    // A name the console cannot store (past the bytes a console text holds)
    // is not offered, and the button says why.
    const std::optional<QString> refused
        = ConsoleName::refusal(ConsoleName::Kind::console, ConsoleName::cleaned(rename_->text()), m_.profile());
    // The first three conditions are the ones PrefGate::open() tests. The raw text is used for the
    // empty check, while `refused` is based on the cleaned name.
    renameButton_->setEnabled(connected && !loading && nameKnown && !rename_->text().isEmpty() && !refused);
    renameButton_->setToolTip(refused ? L10n::displayStored(*refused) : QString());
    firmware_->setText(L10n::text(QStringLiteral("Update FW(펌웨어 올리기)는 이 앱에서 안 함 — 원본 {0}(으)로."),
                                  x32 ? L10n::text(QStringLiteral("X32-Edit · 콘솔")) : QStringLiteral("R-IRI-Vora")));

    for (int k = 0; k < checks_.size(); ++k)
        checks_[k]->setToolTip(L10n::text(QString::fromUtf8(connCheckHelp[k])));

    if (status == MixerModel::Status::off) {
        connect_->setText(L10n::text(QStringLiteral("연결")));
        DorButtonStyle::setDestructive(connect_, false);
        // Either source of connectTarget() is enough. Once the status has left off, the button
        // stays enabled so that an attempt still under way can be ended.
        connect_->setEnabled(pick_.has_value() || !address_->text().isEmpty());
    } else {
        connect_->setText(L10n::text(QStringLiteral("연결 해제")));
        DorButtonStyle::setDestructive(connect_, true);
        connect_->setEnabled(true);
    }

    const StatusLine line = statusText(m_);
    status_->setText(line.text);
    connInk(status_, line.colour);

    const QStringList& missing = m_.missing();
    // The row hides when every address has answered; its texts are set regardless, so they are
    // right when it comes back.
    missingRow_->setVisible(!missing.isEmpty());
    missingLabel_->setText(L10n::text(QStringLiteral("답 없는 주소:")));
    missing_->setText(L10n::text(QStringLiteral("{0}개"), int(missing.size())));
    // The label counts all missing addresses, while the tooltip names only the first missingListed
    // of them. mid() accepts a shorter list, and an empty one gives an empty text.
    missing_->setToolTip(PlainTip::of(missing.mid(0, missingListed).join(QLatin1Char('\n'))));

    modelLabel_->setText(L10n::text(QStringLiteral("믹서 모델:")));
    model_->setText(m_.profile().model);

    reread_->setText(L10n::text(QStringLiteral("믹서 값 다시 읽기")));
    reread_->setToolTip(L10n::text(QStringLiteral("믹서 → 앱 전체 동기화")));
    reread_->setEnabled(connected);
    initialize_->setEnabled(false);
    initialize_->setToolTip(L10n::text(QStringLiteral("믹서 전체 초기화(/-action/initall)는 이 앱에서 막음")));

    // The interfaces are asked again at every refresh; the lines are only
    // rebuilt when they change.
    QStringList ips;
    for (const UDPSocket::AddressMask& a : addresses_())
        ips << a.ip;
    if (ips != shownIPs_) {
        shownIPs_ = ips;
        // findChildren() returns a list of its own, so deleting the labels does not disturb the
        // walk. A deleted label also leaves the layout by itself. The labels go at once rather
        // than through deleteLater(), so computerLines() never finds old lines beside new ones.
        qDeleteAll(ips_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
        for (const QString& ip : ips) {
            auto* l = connLabel(ips_, 12, QFont::Medium, Theme::text, true);
            l->setText(ip);
            l->setAlignment(Qt::AlignRight);
            ips_->layout()->addWidget(l);
        }
        ips_->setVisible(!ips.isEmpty());
    }
    const QString version = QCoreApplication::applicationVersion();
    // An application that has set no version shows as "Version dev".
    version_->setText(QStringLiteral("Version ") + (version.isEmpty() ? QStringLiteral("dev") : version));
}
