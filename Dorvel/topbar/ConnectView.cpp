/*
 * Builds the connect panel once and afterwards only updates it. The constructor creates the
 * widgets without texts and wires each control to a call on the model or the offline session;
 * refresh() then fills in texts and visibility from their state. refresh() runs again when the
 * tracker calls back, when the offline session signals a change and after each connect attempt.
 * The first show prefills the address and starts a search, whose results rebuildFound() turns into
 * clickable rows.
 */
#include "topbar/ConnectView.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Icons.h"
#include "environment/OfflineControl.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "topbar/BarFonts.h"
#include "topbar/OfflineCard.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Caps the tooltip of unanswered addresses, not the count in the label: with 45 missing the label
// says 45 and the tooltip lists the first 30.
constexpr int missingListed = 30;

QLabel* label(QWidget* parent, double size, QFont::Weight weight, const QColor& colour, const char* name = nullptr)
{
    auto* l = new QLabel(parent);
    // Plain text keeps Qt from guessing at rich text, so a string with angle brackets shows as
    // written.
    l->setTextFormat(Qt::PlainText);
    l->setFont(BarFonts::sized(l->font(), size, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// One console found on the network: its name, model and address as
// received, on a raised tile; a click connects to it.
class FoundRow : public QAbstractButton {
public:
    // The endpoint in the object name tells the rows apart, since they are all of one class.
    FoundRow(const MixerInfo& info, QWidget* parent)
        : QAbstractButton(parent)
        , info_(info)
    {
        setObjectName(QStringLiteral("connect-found ") + info.endpoint());
        // Clicking a row leaves the keyboard focus where it was, usually in the address field.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        // Turns the point size back into pixels: 13 px is stored as 9.75 pt, and 9.75 / 0.75 gives
        // 13 again, so the row is 13 + 16 + 4 = 33 px high.
        setFixedHeight(int(std::ceil(nameFont().pointSizeF() / 0.75)) + 8 * 2 + 4);
    }

    const MixerInfo& info() const { return info_; }
    // The panel width less the column's 16 px margin on both sides: 360 - 32 = 328.
    QSize sizeHint() const override { return QSize(ConnectView::panelWidth - 32, height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? Theme::raised.lighter(125) : underMouse() ? Theme::raised.lighter(112) : Theme::raised);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        const QRectF inner = QRectF(rect()).adjusted(8, 0, -8, 0);

        // The address is measured first because it is drawn whole; name and model share what it
        // leaves. In a 328 px row the inner width is 312, so an 80 px address leaves 312 - 80 - 8
        // = 224.
        const QFont ipFont = Theme::digitsFont(BarFonts::sized(font(), 12, QFont::Medium));
        const double ipW = QFontMetricsF(ipFont).horizontalAdvance(info_.ip);
        p.setFont(ipFont);
        p.setPen(Theme::dim);
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, info_.ip);

        const double room = inner.width() - ipW - 8;
        const QFont name = nameFont();
        const QFont model = BarFonts::sized(font(), 12);
        const QFontMetricsF nameM(name);
        // The name is held to 70 percent of the room so that a long one can't push the model out
        // entirely: of 224 px it gets at most 156.8, which leaves the model about 59 after the 8
        // px gap.
        const QString shownName = nameM.elidedText(info_.name, Qt::ElideRight, room * 0.7);
        const double nameW = nameM.horizontalAdvance(shownName);
        p.setFont(name);
        p.setPen(Theme::text);
        p.drawText(QRectF(inner.left(), inner.top(), nameW + 1, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   shownName);
        p.setFont(model);
        p.setPen(Theme::dim);
        const double modelLeft = inner.left() + nameW + 8;
        // The width is floored at zero because in a very small room the name and the gap can use
        // up more than there is.
        p.drawText(QRectF(modelLeft, inner.top(), std::max(0.0, room - nameW - 8), inner.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(model).elidedText(info_.model, Qt::ElideRight, std::max(0.0, room - nameW - 8)));
    }
    void enterEvent(QEnterEvent* event) override
    {
        // paintEvent() picks the fill from underMouse(), so entering and leaving each have to
        // request a repaint.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    QFont nameFont() const { return BarFonts::sized(font(), 13, QFont::DemiBold); }

    MixerInfo info_;
};

} // namespace

// Either callback may be empty; they are tested where they are called. The tracker gets refresh()
// as its callback, and the child pointers that refresh() uses are set in the body below.
ConnectView::ConnectView(MixerModel& model, OfflineControl& offline, std::function<void()> dismiss,
                         std::function<void()> save, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , offline_(offline)
    , dismiss_(std::move(dismiss))
    , save_(std::move(save))
    , tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("ConnectView"));
    setFixedWidth(panelWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    card_ = new OfflineCard(model_, offline_, this);
    connect(card_, &OfflineCard::saveClicked, this, [this] {
        if (save_)
            save_();
    });
    connect(card_, &OfflineCard::newClicked, this, &ConnectView::chooseOffline);
    connect(card_, &OfflineCard::closeClicked, this, &ConnectView::closeOffline);
    column->addWidget(card_);

    title_ = label(this, 15, QFont::Bold, Theme::text);
    column->addWidget(title_);
    hint_ = label(this, 12, QFont::Normal, Theme::dim);
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("connect-address"));
    field_->setFixedWidth(220);
    entry->addWidget(field_);
    // Giving focus to the panel as a whole puts the cursor in the address field;
    // ConnectPopover::open() relies on this when it focuses its content.
    setFocusProxy(field_);
    connect_ = new QPushButton(this);
    connect_->setObjectName(QStringLiteral("connect-button"));
    connect_->setDefault(true);
    entry->addWidget(connect_);
    entry->addStretch(1);
    column->addLayout(entry);
    connect(connect_, &QPushButton::clicked, this, [this] { connectTo(field_->text()); });
    // Return in the field and a click on the button take the same path, with the text passed on as
    // typed.
    connect(field_, &QLineEdit::returnPressed, this, [this] { connectTo(field_->text()); });

    badLine_ = label(this, 12, QFont::Normal, Theme::mute, "connect-bad");
    column->addWidget(badLine_);
    syncing_ = label(this, 12, QFont::Normal, Theme::solo, "connect-syncing");
    syncing_->setWordWrap(true);
    column->addWidget(syncing_);
    missing_ = label(this, 12, QFont::Normal, Theme::dim, "connect-missing");
    column->addWidget(missing_);

    auto* findRow = new QHBoxLayout;
    findTitle_ = label(this, 12, QFont::DemiBold, QColor::fromRgbF(1, 1, 1, 0.7f));
    findRow->addWidget(findTitle_);
    findRow->addStretch(1);
    find_ = new QPushButton(this);
    find_->setObjectName(QStringLiteral("connect-find"));
    find_->setAutoDefault(false);
    findRow->addWidget(find_);
    column->addLayout(findRow);
    connect(find_, &QPushButton::clicked, this, [this] { model_.discover(); });

    none_ = label(this, 12, QFont::Normal, QColor::fromRgbF(1, 1, 1, 0.5f), "connect-none");
    column->addWidget(none_);
    // The rows live in a container of their own, so that refresh() can hide the list as one piece
    // and the column keeps no spacing for it.
    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    column->addWidget(rows_);

    bottomRow_ = new QWidget(this);
    auto* bottom = new QHBoxLayout(bottomRow_);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(8);
    offlineEntry_ = new QPushButton(this);
    offlineEntry_->setObjectName(QStringLiteral("connect-offline"));
    offlineEntry_->setAutoDefault(false);
    offlineEntry_->setIcon(Icons::icon(QStringLiteral("doc.badge.gearshape")));
    bottom->addWidget(offlineEntry_);
    connect(offlineEntry_, &QPushButton::clicked, this, &ConnectView::chooseOffline);

    demo_ = new QToolButton(this);
    demo_->setObjectName(QStringLiteral("connect-demo"));
    demo_->setIcon(Icons::icon(QStringLiteral("play.circle")));
    demo_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    demo_->setPopupMode(QToolButton::InstantPopup);
    auto* demos = new QMenu(demo_);
    demos->setObjectName(QStringLiteral("connect-demo-menu"));
    // The order of these two actions matters: refresh() finds them by position when it sets their
    // texts, XR18 first and X32 second. A new entry must be added in both places.
    QAction* xr18 = demos->addAction(QString());
    xr18->setObjectName(QStringLiteral("demo XR18"));
    QAction* x32 = demos->addAction(QString());
    x32->setObjectName(QStringLiteral("demo X32"));
    connect(xr18, &QAction::triggered, this, [this] { offline_.startDemo(model_, QStringLiteral("XR18")); });
    connect(x32, &QAction::triggered, this, [this] { offline_.startDemo(model_, QStringLiteral("X32")); });
    demo_->setMenu(demos);
    bottom->addWidget(demo_);
    bottom->addStretch(1);
    disconnect_ = new QPushButton(this);
    disconnect_->setObjectName(QStringLiteral("connect-disconnect"));
    disconnect_->setAutoDefault(false);
    QPalette red = disconnect_->palette();
    red.setColor(QPalette::ButtonText, Theme::mute);
    disconnect_->setPalette(red);
    bottom->addWidget(disconnect_);
    connect(disconnect_, &QPushButton::clicked, this, [this] { model_.disconnectConsole(); });
    column->addWidget(bottomRow_);

    // The offline session announces changes by signal, so it is connected here in addition to the
    // tracker.
    connect(&offline_, &OfflineControl::changed, this, &ConnectView::refresh);
    // Must come last, since it dereferences nearly every widget created above and also opens the
    // first tracking scope.
    refresh();
}

void ConnectView::showEvent(QShowEvent* event)
{
    // A show event can come more than once in a widget's life; appear() makes sure that only the
    // first has an effect.
    QWidget::showEvent(event);
    appear();
}

void ConnectView::appear()
{
    if (appeared_)
        return;
    appeared_ = true;
    // A nonzero port means an offline session is running. The model's host is then not offered as
    // an address, and the field starts empty.
    field_->setText(offline_.port() != 0 ? QString() : model_.host());
    model_.discover();
}

void ConnectView::connectTo(const QString& address)
{
    // The model judges the address and returns false to refuse it. bad_ is a plain member that
    // nothing observes, so refresh() has to be called by hand to show or clear the format hint.
    bad_ = !model_.connectTo(address, true);
    refresh();
}

// Also the slot for the offline card's new button, so it works with or without a session already
// open.
void ConnectView::chooseOffline()
{
    if (dismiss_)
        dismiss_();
    // After the popover has gone, so the sheet opens over the window.
    MixerModel* model = &model_;
    // dismiss_() may have led to the deletion of this panel, so the callback captures the model's
    // pointer and not this. With the model as context object, Qt drops the call if the model is
    // destroyed first.
    QTimer::singleShot(0, model, [model] { model->setSheet(MixerModel::Sheet::offlineStart); });
}

void ConnectView::closeOffline()
{
    // The order of the conditions counts: without a session the user is not asked, and a refusal
    // leaves the session as it was.
    if (offline_.port() != 0 && offline_.confirmDiscard(model_))
        offline_.detach(model_);
}

std::vector<QWidget*> ConnectView::foundRows() const
{
    return RowList<MixerInfo>::rows(rowsLayout_);
}

void ConnectView::rebuildFound(const std::vector<MixerInfo>& found)
{
    // found_ receives the new list and a factory that makes the button for one console. The
    // button's parent is rows_, so it is hidden along with the list.
    found_.show(rowsLayout_, found, [this](const MixerInfo& info) {
        auto* row = new FoundRow(info, rows_);
        // Copied out as a string because info is only a reference into the caller's list, while
        // the click comes much later. The click also writes the endpoint into the field, so the
        // user sees what was tried.
        const QString endpoint = info.endpoint();
        connect(row, &QAbstractButton::clicked, this, [this, endpoint] {
            field_->setText(endpoint);
            connectTo(endpoint);
        });
        return row;
    });
}

void ConnectView::refresh()
{
    using Status = MixerModel::Status;
    // Opened before the first read of the model, so that the reads below fall inside the tracked
    // scope.
    ObservationScope scope(tracker_);
    const bool offline = offline_.port() != 0;
    const Status status = model_.status();

    card_->setVisible(offline);
    if (offline)
        card_->refresh();

    title_->setText(L10n::text(QStringLiteral("믹서 연결")));
    hint_->setText(L10n::text(QStringLiteral(
        "확인한 기존 장비에 자동으로 다시 연결합니다. IP나 장비 정보가 다르거나 이전 정보가 없다면 목록에서 직접 선택하세요.")));
    field_->setPlaceholderText(L10n::text(QStringLiteral("IP (예: 192.168.0.50)")));
    connect_->setText(L10n::text(QStringLiteral("연결")));
    badLine_->setText(L10n::text(QStringLiteral("주소 형식: 192.168.0.50 또는 192.168.0.50:10024")));
    badLine_->setVisible(bad_);
    syncing_->setText(L10n::text(QStringLiteral("믹서 값 읽는 중 — 다 읽기 전에는 조작이 믹서로 가지 않습니다")));
    syncing_->setVisible(status == Status::syncing);

    const QStringList& missing = model_.missing();
    missing_->setVisible(!missing.isEmpty());
    if (!missing.isEmpty()) {
        missing_->setText(L10n::text(QStringLiteral("답 없는 주소 {0}개"), int(missing.size())));
        // mid() accepts a length beyond the end, so a list shorter than the cap is shown whole.
        missing_->setToolTip(missing.mid(0, missingListed).join(QLatin1Char('\n')));
    }

    findTitle_->setText(L10n::text(QStringLiteral("같은 네트워크에서 찾기")));
    find_->setText(L10n::text(QStringLiteral("찾기")));
    const std::vector<MixerInfo>& found = model_.found();
    none_->setText(L10n::text(QStringLiteral("찾은 믹서 없음")));
    // Exactly one of the two is visible: this line for an empty result, the row container
    // otherwise.
    none_->setVisible(found.empty());
    rows_->setVisible(!found.empty());
    rebuildFound(found);

    offlineEntry_->setText(L10n::text(QStringLiteral("오프라인 편집…")));
    offlineEntry_->setToolTip(L10n::text(QStringLiteral("빈 설정으로 새로 시작하거나 저장한 파일을 불러와 편집합니다.")));
    offlineEntry_->setVisible(!offline);
    demo_->setText(L10n::text(QStringLiteral("데모")));
    demo_->setToolTip(L10n::text(QStringLiteral("믹서 없이 데모 값 · 움직이는 미터로 둘러보기 — XR18 · X32 고르기")));
    // Matched by position with the order in which the constructor added the actions.
    const QList<QAction*> items = demo_->menu()->actions();
    items[0]->setText(L10n::text(QStringLiteral("XR18 (X Air) 데모")));
    items[1]->setText(L10n::text(QStringLiteral("X32 · M32 데모")));
    demo_->setVisible(!offline);
    disconnect_->setText(L10n::text(QStringLiteral("연결 끊기")));
    // Offline, the link is ended through the card's close button, which asks first; this button
    // serves a real connection, including one still being set up or lost.
    disconnect_->setVisible(status != Status::off && !offline);
    // In offline mode the whole row is empty.
    bottomRow_->setVisible(!offline);
}
