/*
 * Builds the account panel once and from then on only redraws it from the account's fields. The
 * constructor creates the widgets, mostly without text, and refresh fills them in and picks the
 * block to show. The button handlers leave the rows alone: they call the account, and when its
 * fields change, tracker_ runs refresh again. Checks with the server run as coroutines that hold
 * the account through a QPointer, since it may be gone when an answer arrives. Showing the panel
 * starts such a check, and hiding it cancels the part not yet begun.
 */
#include "account/OmbrettAccountSection.h"

#include "account/AccountLinkCode.h"
#include "account/OmbrettAccount.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString neverAskKey = QStringLiteral("ombrettLoginNeverAsk");

// Writes the colour with its alpha as a fraction of three decimals, so an alpha of 128 out of 255
// becomes 0.502.
QString sectionColour(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(QString::number(c.alphaF(), 'f', 3));
}

// A plain text line; `points` in the interface's points (none: the rows'
// own size).
QLabel* sectionText(QWidget* parent, std::optional<double> points, const QColor& colour, bool wrap = false)
{
    auto* l = new QLabel(parent);
    // Names, mail addresses and error texts come from outside. Plain text shows any markup in them
    // literally, where QLabel's default would guess the format and might render it.
    l->setTextFormat(Qt::PlainText);
    if (points)
        l->setFont(ControlFonts::font(*points));
    l->setWordWrap(wrap);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(sectionColour(colour)));
    return l;
}

QColor secondary()
{
    return Theme::dim;
}

} // namespace

// The blocks share one column and are all created here, whatever the account's state; refresh
// hides those that do not apply. A new widget that refresh touches must be created before the call
// at the end.
OmbrettAccountSection::OmbrettAccountSection(OmbrettAccount& account, QSettings* settings, QWidget* parent)
    : QWidget(parent), account_(account), settings_(settings)
{
    setObjectName(QStringLiteral("OmbrettAccountSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    header_ = new QLabel(this);
    header_->setFont(ControlFonts::font(13, QFont::Bold));
    column->addWidget(header_);

    notice_ = sectionText(this, 11.5, secondary(), true);
    column->addWidget(notice_);

    linkCard_ = new AccountLinkCode(account_, this);
    column->addWidget(linkCard_);

    // Signed out.
    signIn_ = new QWidget(this);
    {
        auto* rows = new QVBoxLayout(signIn_);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        auto* status = new QHBoxLayout;
        statusLabel_ = new QLabel(signIn_);
        statusValue_ = sectionText(signIn_, std::nullopt, secondary());
        status->addWidget(statusLabel_);
        status->addStretch(1);
        status->addWidget(statusValue_);
        rows->addLayout(status);
        signInButton_ = new QPushButton(signIn_);
        connect(signInButton_, &QPushButton::clicked, this, [this] { account_.startLink(); });
        rows->addWidget(signInButton_, 0, Qt::AlignLeft);
        neverAskToggle_ = new QCheckBox(signIn_);
        // Set before toggled is connected, so loading the stored choice does not write it straight
        // back.
        neverAskToggle_->setChecked(neverAsk());
        // In test mode the box shows the stored choice, but a click cannot change it.
        neverAskToggle_->setEnabled(!MixerModel::testMode());
        connect(neverAskToggle_, &QCheckBox::toggled, this, [this](bool on) { setNeverAsk(on); });
        rows->addWidget(neverAskToggle_);
    }
    column->addWidget(signIn_);

    // Signed in.
    accountRows_ = new QWidget(this);
    {
        auto* rows = new QVBoxLayout(accountRows_);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(6);
        // The second column takes all the spare width, which lets the right-aligned values reach
        // the panel's edge while the labels keep their own width.
        grid->setColumnStretch(1, 1);
        accountLabel_ = new QLabel(accountRows_);
        auto* nameColumn = new QVBoxLayout;
        nameColumn->setSpacing(1);
        name_ = new QLabel(accountRows_);
        name_->setTextFormat(Qt::PlainText);
        name_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        email_ = sectionText(accountRows_, 11, secondary());
        email_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        nameColumn->addWidget(name_);
        nameColumn->addWidget(email_);
        grid->addWidget(accountLabel_, 0, 0, Qt::AlignTop);
        grid->addLayout(nameColumn, 0, 1);
        deviceLabel_ = new QLabel(accountRows_);
        device_ = new QLabel(accountRows_);
        device_->setTextFormat(Qt::PlainText);
        device_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The offline wording is much longer than the normal one and may need a second line; the
        // label beside it is aligned to the top for that case.
        device_->setWordWrap(true);
        grid->addWidget(deviceLabel_, 1, 0, Qt::AlignTop);
        grid->addWidget(device_, 1, 1);
        lastCheckLabel_ = new QLabel(accountRows_);
        lastCheck_ = sectionText(accountRows_, std::nullopt, secondary());
        lastCheck_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(lastCheckLabel_, 2, 0);
        grid->addWidget(lastCheck_, 2, 1);
        packsLabel_ = new QLabel(accountRows_);
        packs_ = sectionText(accountRows_, std::nullopt, secondary());
        packs_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(packsLabel_, 3, 0);
        grid->addWidget(packs_, 3, 1);
        rows->addLayout(grid);

        auto* actions = new QHBoxLayout;
        checkAgain_ = new QPushButton(accountRows_);
        connect(checkAgain_, &QPushButton::clicked, this, [this] {
            QPointer<OmbrettAccount> a(&account_);
            // The lambda captures nothing and takes the pointer as a parameter, because parameters
            // are copied into the coroutine's frame. Captures would live in the lambda object,
            // which is gone once the click handler returns, while the task may still be waiting.
            auto run = [](QPointer<OmbrettAccount> a) -> GuiTask<void> {
                if (!a)
                    co_return;
                // The profile comes first and the packs after it. The account is tested again in
                // between, as it may be destroyed during the first request. Unlike the check in
                // showEvent, this one carries no token, so hiding the panel does not stop it.
                co_await a->refresh();
                if (a)
                    co_await a->loadPacks();
            };
            startTask(run(a));
        });
        actions->addWidget(checkAgain_, 0, Qt::AlignVCenter);
        manage_ = new QLabel(accountRows_);
        manage_->setTextFormat(Qt::RichText);
        manage_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // The link's href is only "#". The real address is worked out at the click, from the base
        // the account has at that moment.
        connect(manage_, &QLabel::linkActivated, this, [this] {
            if (account_.base())
                account_.openURL(manageURL(*account_.base()));
        });
        actions->addWidget(manage_, 0, Qt::AlignVCenter);
        actions->addStretch(1);
        signOut_ = new QPushButton(accountRows_);
        signOut_->setStyleSheet(QStringLiteral("color: %1;").arg(sectionColour(Theme::mute)));
        connect(signOut_, &QPushButton::clicked, this, [this] { askSignOut(); });
        actions->addWidget(signOut_, 0, Qt::AlignVCenter);
        rows->addLayout(actions);
    }
    column->addWidget(accountRows_);

    error_ = sectionText(this, 11.5, Theme::mute, true);
    column->addWidget(error_);
    privacy_ = sectionText(this, 11.5, secondary(), true);
    column->addWidget(privacy_);
    // Must stay last: the widget pointers have no initial values, and refresh uses nearly all of
    // them. This first run also begins the observation that leads to the later ones.
    refresh();
}

// Reads the store on each call and answers false when nothing was saved. Without a settings
// object, a default QSettings is opened under the application's own names; setNeverAsk chooses its
// store the same way, so both meet at the same key.
bool OmbrettAccountSection::neverAsk() const
{
    if (settings_)
        return settings_->value(neverAskKey, false).toBool();
    return QSettings().value(neverAskKey, false).toBool();
}

void OmbrettAccountSection::setNeverAsk(bool on)
{
    if (settings_)
        settings_->setValue(neverAskKey, on);
    else
        QSettings().setValue(neverAskKey, on);
}

QUrl OmbrettAccountSection::manageURL(const QUrl& base)
{
    // Appended to the base's path: resolving "ko/my" against a base whose
    // path lacks a closing slash would replace its last segment instead.
    QUrl url = base;
    // With a base path of "/shop" the result is "/shop/ko/my", where resolving would give
    // "/ko/my". An empty path becomes "/ko/my".
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("ko/my"));
    return url;
}

void OmbrettAccountSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the section comes on screen, a linked account is checked;
    // the check belongs to the section and is called off when it leaves.
    onScreen_.cancel();
    // A cancelled token stays cancelled, so each showing needs a fresh one. It is replaced even
    // when nobody is signed in and no check follows.
    onScreen_ = TaskToken();
    if (!account_.signedIn())
        return;
    // The token is tested only between steps: a profile request already under way still finishes
    // and updates the account, but the pack request after it is skipped. As in the constructor,
    // everything the coroutine needs is passed by value.
    auto run = [](QPointer<OmbrettAccount> a, TaskToken token) -> GuiTask<void> {
        if (!a || token.cancelled())
            co_return;
        co_await a->refresh();
        if (a && !token.cancelled())
            co_await a->loadPacks();
    };
    startTask(run(QPointer<OmbrettAccount>(&account_), onScreen_));
}

void OmbrettAccountSection::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Stops only the check started by showEvent. A sign-in or sign-out under way goes on without
    // the panel.
    onScreen_.cancel();
}

void OmbrettAccountSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void OmbrettAccountSection::askSignOut()
{
    // True just while the question is open, which is what confirmOut reports.
    confirmOut_ = true;
    QMessageBox box(QMessageBox::Warning, L10n::text(QStringLiteral("옴브렛 계정에서 로그아웃할까요?")),
                    L10n::text(QStringLiteral("옴브렛 계정에서 로그아웃할까요?")), QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(L10n::text(QStringLiteral("이 컴퓨터의 연결을 끊습니다. 이미 받은 프리셋 팩 파일은 그대로 남습니다.")));
    // The button is kept to compare with the clicked one below. The other has the reject role, so
    // Escape counts as cancel and the link stays.
    QPushButton* out = box.addButton(L10n::text(QStringLiteral("로그아웃")), QMessageBox::DestructiveRole);
    box.addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole);
    box.setWindowModality(Qt::WindowModal);
    // Blocks here but keeps handling events, so refresh may redraw the panel behind the question.
    box.exec();
    confirmOut_ = false;
    if (box.clickedButton() == out)
        confirmSignOut();
}

void OmbrettAccountSection::confirmSignOut()
{
    // The link is dropped before any traffic, so the rows change at once.
    startTask(account_.signOut());
}

void OmbrettAccountSection::refresh()
{
    // Values read while this scope is open are the ones whose change calls refresh again. The
    // language is read for that reason alone and its result discarded.
    ObservationScope scope(tracker_);
    (void)L10n::language();
    const bool available = account_.available();
    const bool signedIn = account_.signedIn();
    // Covers both phases of a sign-in, the wait for a code and the polling. runLink sets the code
    // before it drops starting_, so the sign-in button does not flash up in between.
    const bool linking = account_.starting() || account_.linkCode().has_value();

    header_->setText(L10n::text(QStringLiteral("옴브렛 계정")));
    notice_->setText(L10n::text(
        QStringLiteral("시험 창 — 계정 서버 없음 (DORVEL_ACCOUNT_BASE=http://127.0.0.1:<포트> 가짜 서버로만)")));
    // These four conditions exclude each other and leave no gap, so exactly one of the blocks is
    // visible. Change them together: without a server it is the notice, otherwise signedIn
    // decides, and linking matters only when signed out.
    notice_->setVisible(!available);
    linkCard_->setVisible(available && !signedIn && linking);
    signIn_->setVisible(available && !signedIn && !linking);
    accountRows_->setVisible(available && signedIn);

    statusLabel_->setText(L10n::text(QStringLiteral("상태")));
    statusValue_->setText(L10n::text(QStringLiteral("로그인 안 함")));
    signInButton_->setText(L10n::text(QStringLiteral("옴브렛 로그인…")));
    neverAskToggle_->setText(L10n::text(QStringLiteral("시작 화면에서 로그인 묻지 않기")));

    accountLabel_->setText(L10n::text(QStringLiteral("계정")));
    const std::optional<QString> name = account_.displayName();
    const std::optional<QString> email = account_.email();
    name_->setText(name ? *name : L10n::text(QStringLiteral("로그인됨")));
    email_->setText(email.value_or(QString()));
    // Hidden when it would repeat the line above, as when the display name is the mail address
    // itself. Without a display name it still shows, under the general "signed in" text.
    email_->setVisible(email && (!name || *name != *email));

    deviceLabel_->setText(L10n::text(QStringLiteral("이 컴퓨터")));
    const bool offline = account_.offline();
    device_->setText(offline ? L10n::text(QStringLiteral("{0} · 연결됨 (인터넷 없음 — 마지막 값)"), account_.deviceName())
                             : L10n::text(QStringLiteral("{0} · 연결됨"), account_.deviceName()));
    // The empty style sheet matters: it takes the warning colour off again once the account is
    // back online.
    device_->setStyleSheet(offline ? QStringLiteral("color: %1;").arg(sectionColour(Theme::solo)) : QString());

    const std::optional<QDateTime> synced = account_.syncedAt();
    lastCheckLabel_->setText(L10n::text(QStringLiteral("마지막 확인")));
    lastCheckLabel_->setVisible(synced.has_value());
    lastCheck_->setVisible(synced.has_value());
    // The old text may stay when there is no time to show, since the row is hidden then.
    if (synced)
        lastCheck_->setText(QLocale().toString(synced->toLocalTime(), QLocale::ShortFormat));

    packsLabel_->setText(L10n::text(QStringLiteral("내 프리셋 팩")));
    const size_t count = account_.myPacks().size();
    // Loading wins over the count, so a reload with 3 packs on hand shows the loading text until
    // it ends.
    if (account_.packsLoading())
        packs_->setText(L10n::text(QStringLiteral("받는 중…")));
    else if (count > 0)
        packs_->setText(L10n::text(QStringLiteral("팩 {0}개"), int(count)));
    else
        packs_->setText(L10n::text(QStringLiteral("아직 없음")));

    checkAgain_->setText(L10n::text(QStringLiteral("다시 확인")));
    manage_->setVisible(account_.base().has_value());
    // This label is rich text, so the translated words are escaped; a "<" or "&" in them would
    // otherwise be read as markup. Both values go into one arg call, which leaves a "%1" inside
    // the translation untouched.
    manage_->setText(QStringLiteral("<a href=\"#\" style=\"color: %1;\">%2</a>")
                         .arg(sectionColour(Theme::accent),
                              L10n::text(QStringLiteral("연결된 기기 관리 (마이페이지)")).toHtmlEscaped()));
    signOut_->setText(L10n::text(QStringLiteral("로그아웃")));

    const std::optional<QString> error = account_.error();
    error_->setText(error.value_or(QString()));
    // Hidden only when there is no error or while a signed-out user is in the middle of signing
    // in, when the link card is on display.
    error_->setVisible(error && (signedIn || !linking));
    // Says what leaves this computer, the presets kept in the account included.
    privacy_->setText(L10n::text(QStringLiteral("선택 기능 — 옴브렛 스토어에서 산 현장 프리셋 팩을 확인하고, 내 프리셋을 계정에 저장할 때 씁니다. 보내는 것: 이 컴퓨터 이름 · 연결 코드 · 연결 토큰(키체인 보관) · 계정에 저장하는 내 프리셋. 그 밖의 믹서 값 · 파일은 보내지 않습니다.")));
}
