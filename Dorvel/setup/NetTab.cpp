/*
 * Shows one network block as a form with a bottom bar and keeps the user's edits apart from the
 * mixer's values until they are sent. build() creates the widgets once, and refresh() fills them
 * from the draft and the model, again after every edit. A control copies the draft, changes one
 * member and hands it to edit(), which passes it to follow_ and refreshes. Sending takes two
 * steps: askApply() opens a box listing the changes, and its confirm button leads to apply(),
 * which goes through settings_.
 */
#include "setup/NetTab.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/SectionTitle.h"
#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "setup/NetScanList.h"
#include "setup/Segments.h"
#include "setup/SetupField.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The text names the mixer's current mode, and the second value tells whether that mode is this
// tab's block. With a reported 1 the WLAN tab matches and the other two do not.
NetTab::Badge NetTab::netModeBadge(MixerModel& model, XR18Prefs::Net net)
{
    const QString address = XR18Prefs::netModeStat();
    const bool known = model.known(address);
    const int v = model.i(address);
    // Guards the list access below: a value that has not arrived or lies outside the names shows
    // the waiting text instead.
    const bool named = known && v >= 0 && v < XR18Prefs::netModeNames().size();
    const QString name = named ? XR18Prefs::netModeNames()[v] : L10n::text(QStringLiteral("대기"));
    // The console counts LAN 0, WLAN 1, AP 2.
    const int block = net == XR18Prefs::Net::lan ? 0 : net == XR18Prefs::Net::wlan ? 1 : 2;
    return { L10n::text(QStringLiteral("믹서 네트워크 모드: {0}"), name), known && v == block };
}

QString NetTab::blockTitle(XR18Prefs::Net net)
{
    switch (net.id()) {
    case XR18Prefs::Net::Id::ap: return L10n::text(QStringLiteral("Access Point 설정"));
    case XR18Prefs::Net::Id::wlan: return L10n::text(QStringLiteral("WLAN 설정"));
    case XR18Prefs::Net::Id::lan: return L10n::text(QStringLiteral("LAN 설정"));
    }
    return QString();
}

// Builds one form row: a caption of fixed width, then the content, which is moved into the row and
// takes the rest of the width. A null content leaves the caption alone.
QWidget* NetTab::field(const QString& label, bool known, QWidget* content, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("NetTabField"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* caption = new QLabel(label, row);
    caption->setObjectName(QStringLiteral("NetTabFieldLabel"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(ControlFonts::font(12.5, QFont::DemiBold));
    caption->setFixedWidth(110);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line->addWidget(caption, 0, Qt::AlignVCenter);
    if (content) {
        content->setParent(row);
        line->addWidget(content, 1, Qt::AlignVCenter);
    }
    setFieldKnown(row, known);
    return row;
}

// Called for each row on every refresh(), so it must bear repeating: the effect is created only
// when absent and removed only when present.
void NetTab::setFieldKnown(QWidget* row, bool known)
{
    if (auto* caption = row->findChild<QLabel*>(QStringLiteral("NetTabFieldLabel"), Qt::FindDirectChildrenOnly)) {
        QPalette ink = caption->palette();
        ink.setColor(QPalette::WindowText, known ? Theme::text : Theme::faint);
        caption->setPalette(ink);
    }
    auto* faint = qobject_cast<QGraphicsOpacityEffect*>(row->graphicsEffect());
    if (known) {
        // Setting a null effect also deletes the old one, so there is nothing else to free.
        if (faint)
            row->setGraphicsEffect(nullptr);
    } else if (!faint) {
        faint = new QGraphicsOpacityEffect(row);
        faint->setOpacity(0.55);
        row->setGraphicsEffect(faint);
    }
    // Disables everything inside the row at once. Enabling it again does not wake a child that was
    // disabled by itself, so the key field of an open network stays off.
    row->setEnabled(known);
}

QWidget* NetTab::helpCard(XR18Prefs::Net net, QWidget* parent)
{
    auto* card = new Card(12, parent);
    card->setObjectName(QStringLiteral("NetTabHelpCard"));
    card->column()->setSpacing(8);
    card->column()->addWidget(new SectionTitle(L10n::text(QStringLiteral("적용 전에")), nullptr, card));

    // Two texts are enough because build() shows this card for the access point and the wired
    // port; the WLAN tab has the scan list with its steps instead.
    const QString warning = net == XR18Prefs::Net::ap
        ? L10n::text(QStringLiteral("AP 설정을 바꾸면 지금 믹서 WiFi 에 붙은 기기는 모두 끊김. 새 이름 · 비밀번호로 다시 "
                                    "붙여야 함. 랜선으로 붙은 상태에서 바꾸는 게 안전."))
        : L10n::text(QStringLiteral("LAN 주소를 바꾸면 이 컴퓨터가 같은 대역이 아닐 때 끊김. 고정 주소는 공유기 대역(예: "
                                    "192.168.0.x)과 맞추고, 겹치지 않게."));
    auto* caution = new QLabel(warning, card);
    caution->setObjectName(QStringLiteral("NetTabHelpWarning"));
    caution->setTextFormat(Qt::PlainText);
    caution->setWordWrap(true);
    QFont small = caution->font();
    small.setPointSizeF(11.5);
    caution->setFont(small);
    QPalette dim = caution->palette();
    dim.setColor(QPalette::WindowText, Theme::dim);
    caution->setPalette(dim);
    card->column()->addWidget(caution);

    auto* sending = new QLabel(L10n::text(QStringLiteral("전송: 바뀐 값만 → 마지막에 네트워크 다시 적용")), card);
    sending->setObjectName(QStringLiteral("NetTabHelpSending"));
    sending->setTextFormat(Qt::PlainText);
    sending->setWordWrap(true);
    QFont body = sending->font();
    body.setPointSizeF(12);
    sending->setFont(body);
    QPalette soft = sending->palette();
    soft.setColor(QPalette::WindowText, Theme::detail::white(0.55));
    sending->setPalette(soft);
    sending->setToolTip(PlainTip::of(
        L10n::text(QStringLiteral("받은 값이 있는 주소만 · 마지막에 /-action/updnet {0}"), 3 - int(net.id()))));
    card->column()->addWidget(sending);
    return card;
}

// ---- the tab ----------------------------------------------------------------

namespace {

QLabel* netText(QWidget* parent, qreal size, QFont::Weight weight, const QColor& colour, bool wrap = false)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ControlFonts::font(size, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setWordWrap(wrap);
    return l;
}

// The palette is copied and one role changed, so the label's other colours stay as they were.
void netInk(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

// Indents a line to the value column of the form's rows.
QWidget* netValueColumn(QWidget* inner, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    // Caption width plus row spacing as set in field(), 122 pixels in all. If either changes
    // there, it has to change here, or hints no longer line up with the values above them.
    line->setContentsMargins(110 + 12, 0, 0, 0);
    inner->setParent(box);
    line->addWidget(inner, 1);
    return box;
}

// The badge's dot.
class NetBadgeDot : public QWidget {
public:
    explicit NetBadgeDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(7, 7);
    }
    // A plain member: setting it repaints nothing, so the caller has to follow with update().
    bool lit = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? Theme::on : Theme::faint);
        p.drawEllipse(QRectF(rect()));
    }
};

// A raised plate with soft corners behind the badge.
class NetBadgeFace : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::raised);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// One line of the bottom bar: an icon and a wrapping text.
QWidget* netBarLine(const QString& symbol, const QColor& iconColour, const QString& text, const QColor& textColour,
                    QWidget* parent)
{
    auto* row = new QWidget(parent);
    // refresh() finds the old lines by this name when it replaces them. Without it they would pile
    // up in the bar.
    row->setObjectName(QStringLiteral("NetBarLine"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // An empty symbol leaves out the icon label altogether, so the text starts at the left edge;
    // the line shown after a send uses this.
    if (!symbol.isEmpty()) {
        auto* icon = new QLabel(row);
        icon->setPixmap(Icons::pixmap(symbol, 13, iconColour, parent->devicePixelRatioF()));
        line->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* label = netText(row, 11, QFont::Normal, textColour, true);
    label->setText(text);
    line->addWidget(label, 1);
    return row;
}

} // namespace

NetTab::NetTab(MixerModel& model, XR18Prefs::Net net, TaskTimer* timer, QWidget* parent)
    : QWidget(parent)
    , m_(model)
    , net_(net)
    , settings_(model, net)
    , timer_(timer)
{
    setObjectName(QStringLiteral("NetTab ") + net.rawValue());
    // The order matters: refresh() writes to the title, badge and bar without a null check, so
    // build() must have made them.
    build();
    refresh();
}

NetTab::~NetTab()
{
    // The box is a child of the window, not of this tab, so it would otherwise stay open after the
    // tab is gone.
    if (ask_)
        ask_->deleteLater();
}

void NetTab::build()
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(14);
    auto* form = new Card(12, this);
    form->setFixedWidth(net_ == XR18Prefs::Net::wlan ? 540 : 620);
    form->column()->setSpacing(10);
    form->column()->addWidget(buildForm());
    form->column()->addStretch(1);
    bar_ = buildBar(form);
    form->column()->addWidget(bar_);
    columns->addWidget(form, 0);

    // Only the WLAN tab gets the scan list. The list holds no draft: it reads the chosen name and
    // the time of the last scan through these hooks, and both stay in the tab.
    if (net_ == XR18Prefs::Net::wlan) {
        NetScanList::Hooks hooks;
        hooks.ssid = [this] { return draft().ssid; };
        // A picked network takes the same path as typed text, so it is fitted, compared and shown
        // by the same code.
        hooks.pick = [this](const QString& name) {
            NetDraft d = draft();
            d.ssid = name;
            edit(d);
        };
        hooks.scanAt = [this] { return scanAt_; };
        hooks.setScanAt = [this](double at) { scanAt_ = at; };
        auto* list = new NetScanList(m_, std::move(hooks), timer_, stepsCard(), this);
        scanList_ = list;
        columns->addWidget(list, 1, Qt::AlignTop);
    } else {
        auto* help = new Card(12, this);
        help->column()->addWidget(helpCard(net_, help));
        help->column()->addStretch(1);
        columns->addWidget(help, 1);
    }
}

QWidget* NetTab::buildForm()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    title_ = netText(body, 15, QFont::Bold, Theme::text);
    titleRow->addWidget(title_);
    titleRow->addStretch(1);
    badgeFace_ = new NetBadgeFace(body);
    badgeFace_->setObjectName(QStringLiteral("netModeBadge"));
    badgeFace_->setFixedHeight(22);
    auto* badgeLine = new QHBoxLayout(badgeFace_);
    badgeLine->setContentsMargins(8, 0, 9, 0);
    badgeLine->setSpacing(6);
    badgeDot_ = new NetBadgeDot(badgeFace_);
    badgeLine->addWidget(badgeDot_, 0, Qt::AlignVCenter);
    badgeText_ = netText(badgeFace_, 11, QFont::DemiBold, Theme::dim);
    badgeLine->addWidget(badgeText_, 0, Qt::AlignVCenter);
    badgeFace_->setToolTip(QStringLiteral("/-stat/netmode (0 LAN · 1 WLAN · 2 AP)"));
    titleRow->addWidget(badgeFace_);
    column->addLayout(titleRow);
    description_ = netText(body, 12, QFont::Normal, Theme::dim, true);
    column->addWidget(description_);
    auto* divider = new QWidget(body);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette linePal = divider->palette();
    linePal.setColor(QPalette::Window, Theme::line);
    divider->setPalette(linePal);
    column->addWidget(divider);
    // addRow() puts its rows into this column and parent, so both must be set before the first
    // call below.
    rowsColumn_ = column;
    rowsParent_ = body;

    if (net_.hasWireless()) {
        // The draft holds the index of the choice, and that index is what gets sent. The list may
        // therefore be shortened at its end, as mid(0, n) does, but not reordered or cut at the
        // front.
        security_ = new Segments(XR18Prefs::securities().mid(0, net_.securityCount()),
                                 [this] { return draft().security; },
                                 [this](int v) {
                                     NetDraft d = draft();
                                     d.security = v;
                                     edit(d);
                                 });
        security_->setReduceMotion(true);
        addRow(QStringLiteral("Security"), security_, { net_.security() });

        ssid_ = new SetupField(QString());
        ssid_->setObjectName(QStringLiteral("net-ssid"));
        // textEdited fires for the user's typing and not for setText(), so refresh() can write to
        // the field without starting another edit. textChanged would loop back here.
        connect(ssid_, &QLineEdit::textEdited, this, [this](const QString& text) {
            NetDraft d = draft();
            d.ssid = text;
            edit(d);
        });
        addRow(QStringLiteral("SSID"), ssid_, { net_.ssid() });

        auto* keyBox = new QWidget;
        auto* keyLine = new QHBoxLayout(keyBox);
        keyLine->setContentsMargins(0, 0, 0, 0);
        keyLine->setSpacing(10);
        key_ = new SetupField(QString(), false, true, keyBox);
        key_->setObjectName(QStringLiteral("net-key"));
        keyLine->addWidget(key_, 1);
        showKey_ = new QCheckBox(QStringLiteral("Show password"), keyBox);
        showKey_->setFont(ControlFonts::font(11.5));
        keyLine->addWidget(showKey_);
        connect(key_, &QLineEdit::textEdited, this, [this](const QString& text) {
            NetDraft d = draft();
            d.key = text;
            edit(d);
        });
        // Showing the password is a matter of the view, not of the draft, so this refreshes
        // without going through edit() and does not count as a change.
        connect(showKey_, &QCheckBox::toggled, this, [this](bool on) {
            showingKey_ = on;
            refresh();
        });
        addRow(QStringLiteral("KEY"), keyBox, { net_.key() });
        hint_ = netText(body, 11, QFont::Normal, Theme::dim);
        hint_->setObjectName(QStringLiteral("net-key-hint"));
        column->addWidget(netValueColumn(hint_, body));
    }
    if (net_ == XR18Prefs::Net::ap) {
        QList<std::pair<int, QString>> channels;
        // Here the stored value is the channel number itself, 1 to 11, not a position in the menu.
        for (int c = 1; c <= 11; ++c)
            channels.append({ c, QStringLiteral("Channel ") + QString::number(c) });
        auto* channel = new DorTypedSelect(QString(), std::function<int()>([this] { return draft().channel; }),
                                           std::function<void(const int&)>([this](const int& v) {
                                               NetDraft d = draft();
                                               d.channel = v;
                                               edit(d);
                                           }),
                                           channels);
        channel->setObjectName(QStringLiteral("net-channel"));
        // The menu keeps its own width, at the start of the value column.
        auto* channelBox = new QWidget;
        auto* channelLine = new QHBoxLayout(channelBox);
        channelLine->setContentsMargins(0, 0, 0, 0);
        channelLine->addWidget(channel);
        channelLine->addStretch(1);
        addRow(QStringLiteral("WLAN Channel"), channelBox, { net_.channel() });
    }
    if (net_.hasIP()) {
        // As with the security choice, the index is the value sent, so the modes may be cut only
        // at the end of the list.
        mode_ = new Segments(XR18Prefs::netModes().mid(0, net_.modeCount()), [this] { return draft().mode; },
                             [this](int v) {
                                 NetDraft d = draft();
                                 d.mode = v;
                                 edit(d);
                             });
        mode_->setReduceMotion(true);
        addRow(net_ == XR18Prefs::Net::lan ? QStringLiteral("LAN Mode") : QStringLiteral("Mode"), mode_, { net_.mode() });
        int k = 0;
        for (XR18Prefs::IPField f : XR18Prefs::ipFieldAllCases()) {
            auto* field = new SetupField(QStringLiteral("0.0.0.0"), true);
            field->setObjectName(QStringLiteral("net-ip %1").arg(k));
            // k is captured by value, since the counter moves on after each field. By reference,
            // every field would write to an index the loop has already left.
            connect(field, &QLineEdit::textEdited, this, [this, k](const QString& text) {
                NetDraft d = draft();
                d.ip[k] = text;
                edit(d);
            });
            ips_ << field;
            // The row depends on all of the field's octet cells and stays faint until the last of
            // them has arrived.
            addRow(NetSettings::ipLabel(k), field, net_.ip(f));
            ++k;
        }
        dhcpNote_ = netText(body, 11, QFont::Normal, Theme::dim, true);
        dhcpNote_->setObjectName(QStringLiteral("net-dhcp-note"));
        column->addWidget(netValueColumn(dhcpNote_, body));
    }
    return body;
}

// Besides placing the row, it records the addresses behind it, from which refresh() decides
// whether the row is usable. The row starts out as known; the first refresh() corrects that.
void NetTab::addRow(const QString& label, QWidget* control, QStringList addresses)
{
    QWidget* row = field(label, true, control, rowsParent_);
    rowsColumn_->addWidget(row);
    rows_.push_back({ label, row, std::move(addresses) });
}

// Looks the row up by the caption it was added with, so the text must match exactly: the mode row
// is "LAN Mode" on the wired tab and "Mode" elsewhere. An unknown label gives null.
QWidget* NetTab::row(const QString& label) const
{
    for (const Row& r : rows_) {
        if (r.label == label)
            return r.widget;
    }
    return nullptr;
}

// Null on a block without wireless settings, since buildForm() makes the control only there.
DorSegment* NetTab::securityChoice() const
{
    return security_;
}

DorSegment* NetTab::modeChoice() const
{
    return mode_;
}

QWidget* NetTab::buildBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    TestMark::set(bar, { QStringLiteral("setup-network-actions:") + net_.rawValue() });
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The message lines get a widget of their own, so refresh() can clear them without touching
    // the state text and the buttons beside them.
    auto* lines = new QWidget(bar);
    barLines_ = new QVBoxLayout(lines);
    barLines_->setContentsMargins(0, 0, 0, 0);
    barLines_->setSpacing(4);
    column->addWidget(lines);
    auto* row = new QHBoxLayout;
    barState_ = netText(bar, 11.5, QFont::DemiBold, Theme::faint);
    barState_->setObjectName(QStringLiteral("net-bar-state"));
    row->addWidget(barState_, 1);
    revert_ = new QPushButton(bar);
    revert_->setObjectName(QStringLiteral("net-revert"));
    // Keeps this button from taking over the default role when it has the focus, so Return does
    // not discard the edits.
    revert_->setAutoDefault(false);
    connect(revert_, &QPushButton::clicked, this, &NetTab::revert);
    row->addWidget(revert_);
    apply_ = new QPushButton(bar);
    apply_->setObjectName(QStringLiteral("net-apply"));
    // The window's default button: Return presses it.
    apply_->setDefault(true);
    connect(apply_, &QPushButton::clicked, this, &NetTab::askApply);
    row->addWidget(apply_);
    column->addLayout(row);
    return bar;
}

QWidget* NetTab::stepsCard(QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("stepsCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new SectionTitle(L10n::text(QStringLiteral("집 WiFi 에 붙이는 순서")), nullptr, card));
    const char* const steps[] = {
        "랜선 또는 믹서 AP 로 먼저 연결",
        "찾기 → 집 WiFi 고르기, Security · KEY 를 공유기와 똑같이",
        "Mode = DHCP (주소를 고정하려면 STATIC + 같은 대역 주소)",
        "적용… → 확인 (연결이 끊길 수 있음)",
        "믹서 네트워크 모드를 WLAN 으로 → 이 컴퓨터도 같은 WiFi 에서 Rescan",
    };
    int n = 0;
    for (const char* step : steps) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* number = new QLabel(QString::number(++n), card);
        number->setFont(ControlFonts::font(12, QFont::Bold, true));
        number->setFixedWidth(16);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QPalette dim = number->palette();
        dim.setColor(QPalette::WindowText, Theme::dim);
        number->setPalette(dim);
        line->addWidget(number, 0, Qt::AlignTop);
        auto* text = netText(card, 12, QFont::Normal, Theme::text, true);
        // The steps are UTF-8 literals with Korean text, so they need fromUtf8(); fromLatin1()
        // would garble them.
        text->setText(L10n::text(QString::fromUtf8(step)));
        line->addWidget(text, 1);
        column->addLayout(line);
    }
    return card;
}

void NetTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the dock is no new showing: the edits stay.
    if (event->spontaneous())
        return;
    // seen_ takes the reading before refresh() runs, so the same values are not reported to
    // follow_ a second time as a change.
    seen_ = settings_.current();
    follow_.shown(seen_);
    refresh();
}

// The one way a changed draft gets in. It is fitted before follow_ sees it, so the text shown, the
// text compared and the text sent are the same; a name that is too long shrinks in the field at
// the refresh() below.
void NetTab::edit(NetDraft d)
{
    follow_.edit(NetSettings::fitted(net_, std::move(d)), settings_.current());
    refresh();
}

void NetTab::revert()
{
    follow_.revert(settings_.current());
    refresh();
}

void NetTab::askApply()
{
    // A disabled button sends no click, but a direct call could still get here; this keeps the box
    // closed whenever sending is not allowed.
    if (!apply_->isEnabled())
        return;
    // Drops an earlier box first, so two confirmations are never open for the same tab.
    if (ask_)
        ask_->deleteLater();
    // The lines are fixed when the box opens. apply() works out the writes anew from the draft and
    // the mixer's values at the moment of confirmation.
    const QStringList lines = NetSettings::changes(NetSettings::diff(net_, draft(), settings_.current()));
    ask_ = new QMessageBox(window());
    ask_->setObjectName(QStringLiteral("net-confirm"));
    ask_->setAttribute(Qt::WA_DeleteOnClose);
    ask_->setWindowModality(Qt::WindowModal);
    ask_->setIcon(QMessageBox::Warning);
    ask_->setTextFormat(Qt::PlainText);
    ask_->setText(L10n::text(QStringLiteral("믹서 {0}을(를) 바꿀까요?"), blockTitle(net_)));
    ask_->setInformativeText(L10n::text(QStringLiteral("믹서 네트워크가 바뀌면 연결이 끊길 수 있음.")) + QLatin1Char('\n')
                             + lines.join(QLatin1Char('\n')));
    QPushButton* go = ask_->addButton(L10n::text(QStringLiteral("적용")), QMessageBox::DestructiveRole);
    go->setObjectName(QStringLiteral("net-confirm-apply"));
    DorButtonStyle::setDestructive(go);
    QPushButton* cancel = ask_->addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("net-confirm-cancel"));
    // Escape and the window's close control count as cancel, while Return confirms because the
    // other button is the default.
    ask_->setEscapeButton(cancel);
    ask_->setDefaultButton(go);
    auto* look = new DorButtonStyle;
    look->setParent(ask_);
    // setStyle() does not take ownership, so the style is made a child of the box and goes away
    // with it.
    go->setStyle(look);
    cancel->setStyle(look);
    QPointer<NetTab> self(this);
    // Only the confirm button sends; any other way of closing the box leaves the draft as it is.
    // The guarded pointer covers a tab that was deleted while the box was open.
    connect(ask_, &QMessageBox::buttonClicked, this, [self, go](QAbstractButton* pressed) {
        if (self && pressed == go)
            self->apply();
    });
    // open() returns at once and does not wait for an answer, so nothing after this line could
    // rely on one.
    ask_->open();
}

std::optional<QString> NetTab::sent() const
{
    if (!sent_)
        return std::nullopt;
    return L10n::text(QStringLiteral("전송 — 믹서가 네트워크를 다시 잡는 중일 수 있음 (연결이 끊기면 Connection 탭 Rescan)"));
}

void NetTab::apply()
{
    // The connection may have dropped or a scene load begun while the box was open. A refused send
    // then leaves the edits and the sent mark untouched, so the user can try again.
    if (settings_.apply(draft()).refused)
        return;
    sent_ = true;
    follow_.sent();
    refresh();
}

// Collects the texts from the labels themselves. Icon labels carry a pixmap and no text, so the
// empty check leaves them out, and the state text is excluded by pointer.
QStringList NetTab::barLines() const
{
    QStringList out;
    for (QLabel* l : bar_->findChildren<QLabel*>()) {
        if (l != barState_ && !l->text().isEmpty())
            out << l->text();
    }
    return out;
}

QString NetTab::barState() const
{
    return barState_->text();
}

void NetTab::refresh()
{
    // Lives until the end of refresh(), so it spans every read of the model below, including those
    // made inside NetSettings.
    ObservationScope scope(tracker_);
    const std::optional<NetDraft> now = settings_.current();
    // follow_ hears of the mixer's values only when they differ from the last reading, which
    // includes values going missing or becoming complete. A refresh caused by typing therefore
    // does not look like news from the mixer.
    if (now != seen_) {
        seen_ = now;
        follow_.currentChanged(now);
    }
    const NetDraft& d = draft();
    const bool edited = follow_.edited();
    const bool connected = m_.status() == MixerModel::Status::connected;
    const bool loading = m_.sceneLoading();

    title_->setText(blockTitle(net_));
    switch (net_.id()) {
    case XR18Prefs::Net::Id::ap:
        description_->setText(L10n::text(
            QStringLiteral("믹서가 스스로 WiFi 를 만드는 모드. 휴대폰 · 노트북이 이 이름으로 바로 붙음.")));
        break;
    case XR18Prefs::Net::Id::wlan:
        description_->setText(L10n::text(QStringLiteral(
            "믹서를 집 · 공연장 공유기 WiFi 에 붙이는 모드(클라이언트). SSID · 보안 · 비밀번호를 공유기와 똑같이, "
            "주소는 보통 DHCP.")));
        break;
    case XR18Prefs::Net::Id::lan:
        description_->setText(L10n::text(
            QStringLiteral("믹서 뒤 랜 포트 설정. DHCP Server = 믹서가 랜에 붙은 기기에 주소를 나눠 줌.")));
        break;
    }
    const Badge badge = netModeBadge(m_, net_);
    badgeText_->setText(badge.text);
    netInk(badgeText_, badge.matching ? Theme::text : Theme::dim);
    // badgeDot_ is held as a plain QWidget; buildForm() always makes it a NetBadgeDot, which is
    // what the cast relies on.
    static_cast<NetBadgeDot*>(badgeDot_)->lit = badge.matching;
    badgeDot_->update();

    for (const Row& r : rows_) {
        bool known = true;
        // The call stands first so that each address is asked for, even after one was found
        // missing.
        for (const QString& a : r.addresses)
            known = m_.known(a) && known;
        setFieldKnown(r.widget, known);
    }
    const bool ip = NetSettings::needsIP(net_, d);
    if (ssid_) {
        ssid_->setPlaceholderText(L10n::text(QStringLiteral("WiFi 이름")));
        // setText() moves the cursor to the end, so writing an unchanged text would throw it there
        // on every keystroke in the middle of a name. The key and address fields are guarded in
        // the same way.
        if (ssid_->text() != d.ssid)
            ssid_->setText(d.ssid);
        key_->setPlaceholderText(L10n::text(QStringLiteral("비밀번호")));
        if (key_->text() != d.key)
            key_->setText(d.key);
        key_->setEchoMode(showingKey_ ? QLineEdit::Normal : QLineEdit::Password);
        QFont keyFont = showingKey_ ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                    : ControlFonts::font(12.5, QFont::Medium);
        // The fixed-width font comes with the system's own size; this brings it to the size of the
        // usual font, so the text does not jump when the password is shown.
        keyFont.setPointSizeF(ControlFonts::font(12.5).pointSizeF());
        if (key_->font() != keyFont)
            key_->setFont(keyFont);
        // An open network takes no key. The text stays in the draft all the same, so it is back in
        // use when another security is chosen.
        key_->setEnabled(d.security != 0);
        const std::optional<QString> hint = NetSettings::keyHint(d);
        hint_->setText(hint.value_or(QString()));
        // Hides the indenting box around the hint, not just the label, so no empty line is left in
        // the form. The box is the parent because netValueColumn() moved the label into it.
        hint_->parentWidget()->setVisible(hint.has_value());
    }
    for (int k = 0; k < ips_.size(); ++k) {
        if (ips_[k]->text() != d.ip.value(k))
            ips_[k]->setText(d.ip.value(k));
        // The fields keep their text in a mode that does not use it, but cannot be edited.
        // Returning to a mode with addresses brings the same values back into play.
        ips_[k]->setEnabled(ip);
        auto* half = qobject_cast<QGraphicsOpacityEffect*>(ips_[k]->graphicsEffect());
        if (!ip && !half) {
            half = new QGraphicsOpacityEffect(ips_[k]);
            half->setOpacity(0.5);
            ips_[k]->setGraphicsEffect(half);
        } else if (ip && half) {
            ips_[k]->setGraphicsEffect(nullptr);
        }
    }
    if (dhcpNote_) {
        dhcpNote_->setText(net_ == XR18Prefs::Net::wlan
                               ? L10n::text(QStringLiteral("DHCP: 공유기가 주는 주소를 받음 (공유기 관리 화면 · "
                                                           "Connection 탭 Rescan 으로 확인)"))
                               : L10n::text(QStringLiteral("DHCP: 랜 쪽 공유기가 주소를 줌")));
        // Shown exactly when the address fields are off, so the note explains why they are.
        dhcpNote_->parentWidget()->setVisible(!ip);
    }
    // The control reads its value from the draft through the callback given in buildForm(), so a
    // repaint is enough and no value has to be pushed in.
    if (security_)
        security_->update();
    if (mode_)
        mode_->update();

    // The bottom bar.
    const QStringList blocking = NetSettings::problems(net_, d);
    const QStringList advice = NetSettings::warnings(net_, d);
    const QStringList listed = NetSettings::changes(NetSettings::diff(net_, d, now));
    struct Line {
        QString symbol;
        QColor icon;
        QString text;
        QColor ink;
    };
    std::vector<Line> lines;
    // Problems are listed only after an edit, so values read from the mixer are not marked as
    // errors before the user has touched them. Advice below appears in either case.
    if (edited) {
        for (const QString& p : blocking)
            lines.push_back({ QStringLiteral("exclamationmark.triangle.fill"), Theme::solo, p, Theme::solo });
    }
    for (const QString& w : advice)
        lines.push_back({ QStringLiteral("info.circle"), Theme::dim, w, Theme::dim });
    // No complete reading: connected and with no load running, the line says the settings have not
    // been received; otherwise it says the tab is for viewing only.
    if (!now)
        lines.push_back({ QStringLiteral("info.circle"), Theme::dim,
                          connected && !loading ? L10n::text(QStringLiteral("이 설정 미수신 — 수신해야 적용 가능"))
                                                : L10n::text(QStringLiteral("연결 안 됨 — 보기만")),
                          Theme::dim });
    // sent() has a value whenever sent_ is set, so it can be dereferenced here. A new edit hides
    // the line, since the values on screen are then no longer the ones sent.
    if (sent_ && !edited)
        lines.push_back({ QString(), Theme::on, *sent(), Theme::on });
    QStringList texts;
    // Symbol and text are enough to tell lines apart: each symbol goes with one pair of colours,
    // so a change of colour cannot be missed.
    for (const Line& l : lines)
        texts << l.symbol + QLatin1Char('|') + l.text;
    // The widgets are rebuilt only when the lines differ from those on screen; otherwise each
    // keystroke would tear down and recreate the bar.
    if (texts != shownLines_) {
        shownLines_ = texts;
        // Deleted at once, not later, so the old lines have left the layout before the new ones go
        // in. findChildren() returns a list of its own, which makes deleting inside the loop
        // possible.
        for (QWidget* w : barLines_->parentWidget()->findChildren<QWidget*>(QStringLiteral("NetBarLine"),
                                                                             Qt::FindDirectChildrenOnly))
            delete w;
        for (const Line& l : lines)
            barLines_->addWidget(netBarLine(l.symbol, l.icon, l.text, l.ink, barLines_->parentWidget()));
    }
    if (edited) {
        // Counts lines, not writes: a new address and a new name make 2, although five values
        // would be sent. Without a reading the diff is empty and the count is 0.
        barState_->setText(L10n::text(QStringLiteral("고친 값 {0}개 — 아직 믹서로 안 보냄"), int(listed.size())));
        netInk(barState_, Theme::solo);
    } else {
        barState_->setText(L10n::text(QStringLiteral("믹서 값 그대로")));
        netInk(barState_, Theme::faint);
    }
    revert_->setText(L10n::text(QStringLiteral("변경 취소")));
    revert_->setEnabled(edited);
    apply_->setText(L10n::text(QStringLiteral("적용…")));
    // Both conditions are needed: an untouched draft is never offered for sending, and an edited
    // one waits until the mixer is connected, idle and fully read and the draft breaks no rule.
    apply_->setEnabled(edited && !settings_.refusal(d));
    // On the other two tabs scanList_ holds no list, so the cast gives null and the call is
    // skipped. It comes last, when the draft the list reads back is already settled.
    if (auto* list = qobject_cast<NetScanList*>(scanList_))
        list->draftChanged();
}
