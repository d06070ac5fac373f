/*
 * Builds the choice card and keeps its texts current. The constructor lays out header, update
 * banner, tiles and footer for one route, which stays fixed for the card's life, and ends with
 * refresh(), which fills in the texts. The tile tables feed both steps, so a tile's index in its
 * table has to match its place in options_. Most clicks only tell the model the next route or
 * sheet, while a demo tile starts a demo through OfflineControl; the card never rebuilds itself
 * when the route changes.
 */
#include "start/StartupCard.h"

#include "controls/Card.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "environment/OfflineControl.h"
#include "look/Theme.h"
#include "start/DorvelWordmark.h"
#include "start/PlainButton.h"
#include "start/StartupOption.h"
#include "start/StartupText.h"
#include "account/AppEdition.h"
#include "updater/StatisticsSharingPreference.h"
#include "updater/UpdateBanner.h"
#include "updater/Updater.h"
#include "look/TestMark.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The filled dot before "not connected".
class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With no pen the ellipse is pure fill; the painter's default pen would add a black
        // outline.
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::dim);
        p.drawEllipse(QRectF(rect()));
    }
};

// Title and detail are UTF-8 source texts, symbol and mark plain ASCII. The translated flag
// governs the title alone: the detail goes through translation for each tile.
struct Tile {
    const char* symbol;
    const char* title;
    const char* detail;
    const char* mark;
    bool translated;
};

// The tiles of each route, left to right. The demo consoles' titles are
// console vocabulary and stay as written.
const Tile choiceTiles[] = {
    { "network", "믹서 연결", "같은 네트워크의 믹서를 찾거나 IP로 연결", "startup-connect", true },
    { "folder", "오프라인에서 편집", "새 믹스를 준비하거나 저장한 파일 열기", "startup-offline", true },
    { "slider.horizontal.3", "데모로 둘러보기", "장비 없이 Dorvel의 화면과 조작 체험", "startup-demo", true },
};
// The constructor binds actions by index: entry 0 starts the XR18 demo and entry 1 the X32 demo,
// so reordering these means reordering the add() calls too.
const Tile demoTiles[] = {
    { "slider.horizontal.3", "XR18 / X AIR", "데모 값으로 채널과 이펙터 체험", "startup-demo-xair", false },
    { "slider.horizontal.3", "X32 / M32", "X32 계열의 채널과 버스 구성 체험", "startup-demo-x32", false },
};

// The source text itself is what L10n::text() is asked for, so editing a Korean literal in the
// tables also changes the lookup.
QString shown(const char* source, bool translated)
{
    const QString text = QString::fromUtf8(source);
    return translated ? L10n::text(text) : text;
}

} // namespace

// A route other than demo is treated as choices. tracker_ is declared last in the class, so it is
// destroyed before the other members that its callback, refresh(), uses.
StartupCard::StartupCard(MixerModel& model, OfflineControl& offline, Updater& updater, FeedbackCore* feedback,
                         QWidget* parent)
    : FittedCard(cardWidth, 20, parent)
    , m_(model)
    , offline_(offline)
    , route_(model.startupRoute() == StartupRoute::demo ? StartupRoute::demo : StartupRoute::choices)
    , tracker_(this, [this] { refresh(); })
{
    TestMark::set(this, { QStringLiteral("startup-card") });
    setFixedWidth(cardWidth);
    const bool demo = route_ == StartupRoute::demo;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1. Header.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(28, 22, 28, 22);
    header->addWidget(new DorvelWordmark(this), 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* state = new QHBoxLayout;
    state->setSpacing(8);
    state->addWidget(new Dot(this), 0, Qt::AlignVCenter);
    status_ = StartupText::label(this, 14, QFont::Normal, Theme::dim);
    state->addWidget(status_, 0, Qt::AlignVCenter);
    header->addLayout(state);
    column->addLayout(header);

    // 2. Divider.
    column->addWidget(Card::divider(this));

    // 3. The update banner.
    auto* banner = new QHBoxLayout;
    banner->setContentsMargins(28, 0, 28, 0);
    // The lambda holds the updater by reference, so the updater has to outlive the banner.
    banner_ = new UpdateBanner(updater, true, [&updater] { return updater.blockReason(false); }, feedback, this);
    banner->addWidget(banner_);
    column->addLayout(banner);

    // 4. Body.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(32, 32, 32, 32);
    body->setSpacing(0);
    // back_ exists only on the demo route and stays null otherwise, which is why refresh() tests
    // it.
    if (demo) {
        back_ = new PlainButton(QStringLiteral("chevron.left"), 12, Theme::dim, 0, this);
        back_->setObjectName(QStringLiteral("startup-back"));
        // The start screen reacts to this route change by hiding the card and deleting it later,
        // so the click can still finish on a live button.
        connect(back_, &QAbstractButton::clicked, this, [this] { m_.setStartupRoute(StartupRoute::choices); });
        body->addWidget(back_, 0, Qt::AlignLeft);
        body->addSpacing(14);
    }
    title_ = StartupText::label(this, 28, QFont::Bold, Theme::text);
    title_->setObjectName(QStringLiteral("startup-title"));
    // Starts from the label's own font so that size and weight survive the tighter spacing.
    QFont titleFont = title_->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    title_->setFont(titleFont);
    title_->setWordWrap(true);
    body->addWidget(title_);
    body->addSpacing(9);
    subtitle_ = StartupText::label(this, 15, QFont::Normal, Theme::dim);
    subtitle_->setObjectName(QStringLiteral("startup-subtitle"));
    subtitle_->setWordWrap(true);
    body->addWidget(subtitle_);
    body->addSpacing(32);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(14);
    // Equal stretch shares the row evenly. In a 790 card with margins of 32, three tiles split 726
    // - 2 * 14 = 698, about 232 each; two split 712, so 356 each. The references captured here are
    // to constructor locals, so add must not be kept for later.
    const auto add = [&](const Tile& tile, std::function<void()> action) {
        auto* option = new StartupOption(QString::fromLatin1(tile.symbol), shown(tile.title, tile.translated),
                                         shown(tile.detail, true), QString::fromLatin1(tile.mark), std::move(action),
                                         this);
        options_.push_back(option);
        tiles->addWidget(option, 1, Qt::AlignTop);
    };
    if (demo) {
        add(demoTiles[0], [this] { offline_.startDemo(m_, QStringLiteral("XR18")); });
        add(demoTiles[1], [this] { offline_.startDemo(m_, QStringLiteral("X32")); });
    } else {
        add(choiceTiles[0], [this] { m_.setStartupRoute(StartupRoute::connection); });
        add(choiceTiles[1], [this] { m_.setSheet(MixerModel::Sheet::offlineStart); });
        add(choiceTiles[2], [this] { m_.setStartupRoute(StartupRoute::demo); });
    }
    body->addLayout(tiles);
    body->addSpacing(25);

    auto* footer = new QHBoxLayout;
    // Outside the public edition sharing_ stays null and the footer holds only the button.
    if (AppEdition::isPublic(AppEdition::mainInfo())) {
        sharing_ = new StatisticsSharingPreference(this);
        sharing_->setMaximumWidth(500);
        footer->addWidget(sharing_, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // The stretch keeps the later button at the right edge with or without the sharing choice.
    footer->addStretch(1);
    // Made without text; refresh() supplies it.
    later_ = new PlainButton(QString(), 14, Theme::dim, 12, this);
    later_->setObjectName(QStringLiteral("startup-later"));
    connect(later_, &QAbstractButton::clicked, this, [this] { m_.setStartupRoute(StartupRoute::idle); });
    footer->addWidget(later_, 0, Qt::AlignTop);
    body->addLayout(footer);
    column->addLayout(body);

    // The cancel key acts on the card that is shown.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window context lets Escape work wherever the focus is in the window. Going through click()
    // gives the key the same path as the mouse.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, later_, &QAbstractButton::click);

    // Has to come last: refresh() uses the labels, the tiles and the later button without null
    // checks.
    refresh();
}

// Rewrites texts in place and creates no widgets, so focus and hover survive a language change.
void StartupCard::refresh()
{
    // Stays open until the function returns, so the text lookups below run inside it.
    ObservationScope scope(tracker_);
    const bool demo = route_ == StartupRoute::demo;
    status_->setText(L10n::text(QStringLiteral("연결 안 됨")));
    if (back_)
        back_->setText(L10n::text(QStringLiteral("시작 방식 선택")));
    title_->setText(demo ? L10n::text(QStringLiteral("데모로 둘러보기"))
                         : L10n::text(QStringLiteral("어떻게 시작할까요?")));
    subtitle_->setText(demo ? L10n::text(QStringLiteral("둘러볼 믹서 화면을 선택하세요."))
                            : L10n::text(QStringLiteral("지금 할 작업을 선택하세요.")));
    // Picks the table from route_, not from the model, whose route may already have moved on while
    // this card still exists.
    const Tile* table = demo ? demoTiles : choiceTiles;
    for (size_t k = 0; k < options_.size(); ++k)
        options_[k]->setTexts(shown(table[k].title, table[k].translated), shown(table[k].detail, true));
    later_->setText(L10n::text(QStringLiteral("나중에 선택")));
    // New texts can wrap onto more or fewer lines, so the surrounding layout has to ask for the
    // size again.
    updateGeometry();
}

