// The connection card: layout, the discovery tick, the title and subtitle
// rules and the connect actions. The hints panel is in StartCardHints.cpp.
#include "start/StartCard.h"

#include "controls/Card.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "start/StartCardParts.h"
#include "start/StartupText.h"
#include "look/TestMark.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QShowEvent>
#include <QHideEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

using namespace StartCardParts;

namespace {

constexpr int margin = 22;
constexpr int sectionGap = 16;
constexpr int entryBox = 52;
constexpr int entryGap = 8;
constexpr int subtitleWidth = StartCard::cardWidth - 2 * margin - Badge::diameter - 14;

QPushButton* largeButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFont(StartupText::sized(b->font(), 13));
    b->setMinimumHeight(30);
    return b;
}

// Watches the header for moves and resizes, so the progress bar follows it.
class Follow : public QObject {
public:
    Follow(QObject* parent, std::function<void()> moved) : QObject(parent), moved_(std::move(moved)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            moved_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved_;
};

} // namespace

StartCard::StartCard(MixerModel& model, std::function<void()> close, std::function<void()> back, QWidget* parent)
    : FittedCard(cardWidth, 16, parent)
    , m_(model)
    , close_fn_(std::move(close))
    , back_fn_(std::move(back))
    , wallClock_([] { return QDateTime::currentSecsSinceEpoch(); })
    , named_([] { return UDPSocket::localIPv4Named(); })
    , masks_([] { return UDPSocket::localIPv4(); })
    , tracker_(this, [this] { refresh(); })
{
    TestMark::set(this, { QStringLiteral("startup-connection") });
    setFixedWidth(cardWidth);
    setAttribute(Qt::WA_StyledBackground, false);
    since_ = now_ = m_.now();

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 10);
    shadow->setColor(QColor(0, 0, 0, 128));
    setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(sectionGap);

    // 1. Header.
    header_ = new QWidget(this);
    auto* head = new QHBoxLayout(header_);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(14);
    badge_ = new Badge(header_);
    head->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = StartupText::label(header_, 19, QFont::Bold, Theme::text);
    title_->setObjectName(QStringLiteral("startcard-title"));
    subtitle_ = StartupText::label(header_, 13, QFont::Normal, Theme::dim);
    subtitle_->setObjectName(QStringLiteral("startcard-subtitle"));
    subtitle_->setWordWrap(true);
    subtitle_->setFixedWidth(subtitleWidth);
    // Room for both lines from the start, so a longer subtitle later (the
    // search giving up, a remembered console) moves nothing below it.
    subtitle_->setMinimumHeight(2 * QFontMetrics(subtitle_->font()).lineSpacing());
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    head->addLayout(texts);
    head->addStretch(1);
    column->addWidget(header_);
    progress_ = new ProgressLine(this);
    progress_->hide();
    header_->installEventFilter(new Follow(this, [this] { placeProgress(); }));

    // 2. Found list.
    foundBox_ = new QWidget(this);
    foundBox_->setObjectName(QStringLiteral("startcard-found"));
    auto* found = new QVBoxLayout(foundBox_);
    found->setContentsMargins(0, 0, 0, 0);
    found->setSpacing(6);
    foundCaption_ = StartupText::label(foundBox_, 12, QFont::DemiBold, Theme::dim);
    found->addWidget(foundCaption_);
    placeholder_ = new Placeholder(foundBox_);
    found->addWidget(placeholder_);
    // The rows keep their height however many consoles answer: past a few
    // of them the list scrolls.
    rowsScroll_ = new QScrollArea(foundBox_);
    rowsScroll_->setObjectName(QStringLiteral("startcard-found-rows"));
    rowsScroll_->setFrameShape(QFrame::NoFrame);
    rowsScroll_->setWidgetResizable(true);
    rowsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rowsScroll_->viewport()->setAutoFillBackground(false);
    auto* rows = new QWidget(rowsScroll_);
    rows->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(rows);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    rowsScroll_->setWidget(rows);
    rowsScroll_->hide();
    found->addWidget(rowsScroll_);
    column->addWidget(foundBox_);

    // 3. Manual entry.
    auto* entry = new QVBoxLayout;
    entry->setSpacing(4);
    auto* entryRow = new QHBoxLayout;
    entryRow->setSpacing(entryGap);
    entryLabel_ = StartupText::label(this, 12, QFont::DemiBold, Theme::dim);
    entryLabel_->setFixedWidth(entryBox);
    entryRow->addWidget(entryLabel_);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("startcard-address"));
    field_->setFont(Theme::digitsFont(StartupText::sized(field_->font(), 13, QFont::Medium)));
    field_->setMinimumHeight(28);
    entryRow->addWidget(field_, 1);
    connect_ = largeButton(this, "startcard-connect");
    entryRow->addWidget(connect_);
    entry->addLayout(entryRow);
    badLine_ = StartupText::label(this, 11.5, QFont::Normal, Theme::mute);
    badLine_->setObjectName(QStringLiteral("startcard-bad"));
    badLine_->setContentsMargins(entryBox + entryGap, 0, 0, 0);
    entry->addWidget(badLine_);
    column->addLayout(entry);
    connect(connect_, &QPushButton::clicked, this, &StartCard::connectTyped);
    connect(field_, &QLineEdit::returnPressed, this, &StartCard::connectTyped);
    connect(field_, &QLineEdit::textChanged, this, [this] { refresh(); });

    // 4. Hints (StartCardHints.cpp).
    buildHints(column);

    // 5. Divider.
    column->addWidget(Card::divider(this));

    // 6. Actions.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    if (back_fn_) {
        auto* back = largeButton(this, "startcard-back");
        back->setIcon(Icons::icon(QStringLiteral("chevron.left"), Theme::text));
        connect(back, &QPushButton::clicked, this, [this] { back_fn_(); });
        actions->addWidget(back);
        back_ = back;
    }
    actions->addStretch(1);
    close_ = largeButton(this, "startcard-close");
    connect(close_, &QPushButton::clicked, this, [this] {
        if (close_fn_)
            close_fn_();
    });
    actions->addWidget(close_);
    column->addLayout(actions);
    // The cancel key acts on the card that is shown.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, close_, &QPushButton::click);

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &StartCard::tick);

    // A new search begins whenever the link goes off or starts connecting.
    connect(&m_, &MixerModel::statusChanged, this, [this](Status status) {
        if (status == Status::off || status == Status::connecting)
            since_ = m_.now();
    });
    refresh();
}

StartCard::~StartCard() = default;

// ---- rules -----------------------------------------------------------------------

QString StartCard::consoleLabel(const QString& lastName, const QString& host)
{
    return lastName.isEmpty() ? host : lastName + QStringLiteral(" · ") + host;
}

QString StartCard::title(Status status, double syncProgress, bool notFound)
{
    switch (status) {
    case Status::off:
        return L10n::text(QStringLiteral("연결할 믹서를 고르세요"));
    case Status::syncing: {
        const double p = std::isfinite(syncProgress) ? std::clamp(syncProgress, 0.0, 1.0) : 0.0;
        return L10n::text(QStringLiteral("믹서 값 읽는 중 {0}%"), int(p * 100));
    }
    case Status::connecting:
    case Status::connected:
    case Status::lost:
        break;
    }
    return notFound ? L10n::text(QStringLiteral("믹서를 못 찾았습니다")) : L10n::text(QStringLiteral("믹서 찾는 중…"));
}

QString StartCard::subtitle(Status status, bool notFound, const QString& host, const QString& lastName,
                            const std::optional<MixerInfo>& info)
{
    const QString label = consoleLabel(lastName, host);
    switch (status) {
    case Status::off:
        if (host.isEmpty())
            return L10n::text(QStringLiteral(
                "같은 네트워크의 X Air 믹서를 찾고 있습니다. 목록에서 누르면 읽기부터 시작합니다."));
        return L10n::text(QStringLiteral("마지막 믹서 {0} — 목록에서 고르거나 IP 로 연결"), label);
    case Status::syncing:
        return L10n::text(QStringLiteral("{0} — 다 읽으면 바로 조작할 수 있습니다 (읽기만, 믹서 값은 안 바뀜)"),
                          info ? info->name : QString());
    case Status::connecting:
    case Status::connected:
    case Status::lost:
        break;
    }
    if (notFound)
        return L10n::text(QStringLiteral("{0} 의 장비 정보를 확인하지 못했습니다. 기존 장비는 계속 확인하며, "
                                         "주소나 장비가 바뀌었다면 목록에서 선택하세요."),
                          label);
    return L10n::text(QStringLiteral("마지막 믹서 {0}"), label);
}

// ---- the card -----------------------------------------------------------------

bool StartCard::notFound() const
{
    const Status s = m_.status();
    return (s == Status::off || s == Status::connecting) && now_ - since_ > searchGrace;
}

QString StartCard::lastName() const
{
    QSettings* settings = m_.settings();
    return settings ? settings->value(QStringLiteral("lastMixerName")).toString() : QString();
}

void StartCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        appear();
}

void StartCard::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        timer_->stop();
    QWidget::hideEvent(event);
}

void StartCard::appear()
{
    field_->setText(m_.host());
    since_ = now_ = m_.now();
    if (m_.found().empty())
        m_.discover();
    timer_->start();
    refresh();
}

bool StartCard::ticking() const
{
    return timer_->isActive();
}

void StartCard::tick()
{
    now_ = m_.now();
    // Sweeps go out in wall-clock seconds divisible by 3, never in
    // automated runs.
    const int64_t seconds = wallClock_ ? wallClock_() : QDateTime::currentSecsSinceEpoch();
    if (seconds % 3 == 0 && !MixerModel::testMode() && m_.link())
        m_.link()->discover();
    refresh();
}

void StartCard::connectTyped()
{
    bad_ = !m_.connectTo(field_->text(), true);
    refresh();
}

void StartCard::connectRow(const QString& endpoint)
{
    field_->setText(endpoint);
    bad_ = !m_.connectTo(endpoint, true);
    refresh();
    // The row chosen stays in sight, once the list has laid itself out.
    QTimer::singleShot(0, this, [this, endpoint] {
        for (QWidget* w : foundRows()) {
            if (static_cast<FoundRow*>(w)->info().endpoint() == endpoint)
                rowsScroll_->ensureWidgetVisible(w, 0, 0);
        }
    });
}

bool StartCard::lending() const
{
    return int(foundRows().size()) > foundRowsShown;
}

std::vector<QWidget*> StartCard::foundRows() const
{
    return RowList<MixerInfo>::rows(rowsLayout_);
}

QWidget* StartCard::progressBar() const
{
    return progress_;
}

void StartCard::rebuildFound(const std::vector<MixerInfo>& found)
{
    found_.show(rowsLayout_, found, [this](const MixerInfo& info) {
        auto* row = new FoundRow(info, foundBox_);
        const QString endpoint = info.endpoint();
        connect(row, &QAbstractButton::clicked, this, [this, endpoint] { connectRow(endpoint); });
        return row;
    });
    sizeFoundList();
}

int StartCard::rowsHeight(int rows) const
{
    return rows * FoundRow::rowHeight + (rows - 1) * rowsLayout_->spacing();
}

void StartCard::sizeFoundList()
{
    const int n = int(foundRows().size());
    int height = rowsHeight(std::max(1, std::min(n, foundRowsShown)));
    // Past a few consoles the list takes the room the card keeps for the
    // hints rather than leave it empty below the address field, and keeps
    // it whatever the search does next (a row clicked, the console read):
    // the list does not change its height under the pointer. The hints stay
    // away meanwhile.
    const bool lend = lending();
    if (lend) {
        // The room the layout kept for the hints, where they last stood.
        height = std::min(rowsHeight(n), height + hints_->height() + layout()->spacing());
    }

    QSizePolicy hintsPolicy = hints_->sizePolicy();
    if (hintsPolicy.retainSizeWhenHidden() != (hintsKeepRoom_ && !lend)) {
        hintsPolicy.setRetainSizeWhenHidden(hintsKeepRoom_ && !lend);
        hints_->setSizePolicy(hintsPolicy);
    }
    // Room for the scroll bar beside the rows once the list scrolls.
    const int bar = rowsHeight(std::max(n, 1)) > height ? rowsScroll_->verticalScrollBar()->sizeHint().width() + 4 : 0;
    if (rowsScroll_->height() == height && rowsScroll_->isVisibleTo(foundBox_) == (n > 0)
        && rowsLayout_->contentsMargins().right() == bar)
        return;
    rowsScroll_->setFixedHeight(height);
    rowsScroll_->setVisible(n > 0);
    rowsLayout_->setContentsMargins(0, 0, bar, 0);
    // The card's height follows at once, as it did when the rows stood in
    // the found box itself.
    foundBox_->layout()->invalidate();
    foundBox_->layout()->activate();
}

void StartCard::placeProgress()
{
    const QRect h = header_->geometry();
    progress_->setGeometry(h.left(), h.bottom() + 1 + 12 - progress_->height(), h.width(), progress_->height());
    progress_->raise();
}

void StartCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeProgress();
}


void StartCard::refresh()
{
    ObservationScope scope(tracker_);
    const Status status = m_.status();
    const bool nf = notFound();
    const std::vector<MixerInfo>& found = m_.found();
    const std::optional<MixerInfo>& info = m_.info();
    const QString last = lastName();

    QColor tone = Theme::on;
    if (nf)
        tone = Theme::solo;
    else if (status == Status::syncing)
        tone = Theme::accent;
    QString symbol;
    if (nf)
        symbol = status == Status::off ? QStringLiteral("slider.vertical.3") : QStringLiteral("wifi.exclamationmark");
    badge_->show(tone, symbol);

    title_->setText(title(status, m_.syncProgress(), nf));
    subtitle_->setText(StartupText::elideLines(subtitle(status, nf, m_.host(), last, info), subtitle_->font(),
                                               subtitleWidth, 2));
    progress_->setVisible(status == Status::syncing);
    progress_->setValue(m_.syncProgress());

    // The list is there from the start, its placeholder row standing where
    // the first console's row comes: a console answering moves nothing
    // below it, so a click or typing in the address field lands where aimed.
    foundBox_->setVisible(true);
    foundCaption_->setText(L10n::text(QStringLiteral("이 네트워크에서 찾은 믹서")));
    placeholder_->setVisible(found.empty());
    placeholder_->setText(L10n::text(QStringLiteral("아직 없음 — 3초마다 다시 찾는 중")));
    rebuildFound(found);
    const QString lastTag = L10n::text(QStringLiteral("지난번"));
    for (QWidget* w : foundRows()) {
        auto* row = static_cast<FoundRow*>(w);
        const bool current = info && info->endpoint() == row->info().endpoint() && status != Status::off;
        row->setState(current, last == row->info().name, lastTag,
                      current ? L10n::text(QStringLiteral("붙는 중")) : L10n::text(QStringLiteral("연결")));
    }

    entryLabel_->setText(L10n::text(QStringLiteral("IP 직접")));
    field_->setPlaceholderText(L10n::text(QStringLiteral("예: 192.168.0.106")));
    connect_->setText(L10n::text(QStringLiteral("연결")));
    connect_->setEnabled(!MixerModel::connectionText(field_->text()).isEmpty());
    badLine_->setText(L10n::text(QStringLiteral("주소 형식: 192.168.0.50 또는 192.168.0.50:10024")));
    badLine_->setVisible(bad_);

    // The hints take their place from the start, for as long as the card
    // searches, so their coming and going moves nothing: a click or typing
    // aimed at the address field or a key lands where aimed.
    const bool mayHint = status == Status::connecting || status == Status::off;
    hintsKeepRoom_ = mayHint;
    hints_->setVisible(nf && (status == Status::connecting || found.empty()) && !lending());
    if (mayHint || hints_->isVisibleTo(this))
        refreshHints();
    sizeFoundList();

    if (auto* back = qobject_cast<QPushButton*>(back_))
        back->setText(L10n::text(QStringLiteral("시작 방식 선택")));
    close_->setText(L10n::text(QStringLiteral("닫기")));
    close_->setToolTip(L10n::text(QStringLiteral("검색과 연결 시도를 멈추고 시작 대기로 돌아갑니다.")));
    placeProgress();
    // The sections' heights follow their wrapped texts; the layouts above
    // them keep the old heights until each section says it changed.
    for (QWidget* line : hintLines_)
        line->updateGeometry();
    for (QWidget* section : { header_, foundBox_, hints_ })
        section->updateGeometry();
    updateGeometry();
}
