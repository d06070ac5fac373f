/*
 * Builds the sign-in card once in the constructor and leaves every change of state to refresh().
 * That method reads the link code from the account and shows either the waiting pair or the code
 * with its instructions. The constructor sets no translated text, so its closing refresh() call is
 * what fills the labels and buttons. Later runs come from the tracker, when something refresh()
 * read has changed, and from changeEvent() on a new language. The card keeps no sign-in state of
 * its own; its buttons only call the account.
 */
#include "account/AccountLinkCode.h"

#include "account/OmbrettAccount.h"
#include "account/SmallSpinner.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont linkCodeFont(qreal points, QFont::Weight weight = QFont::Normal)
{
    return ControlFonts::font(points, weight);
}

// Style sheets take colours as text, so the alpha is written as a fraction with three decimals:
// red 10, green 20, blue 30 at half opacity becomes "rgba(10,20,30,0.500)".
QString linkCodeColour(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(QString::number(c.alphaF(), 'f', 3));
}

} // namespace

AccountLinkCode::AccountLinkCode(OmbrettAccount& account, QWidget* parent)
    : QWidget(parent), account_(account)
{
    setObjectName(QStringLiteral("AccountLinkCode"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    spinner_ = new SmallSpinner(16, Theme::dim, this);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    requesting_ = new QLabel(this);
    requesting_->setFont(linkCodeFont(13));
    requesting_->setStyleSheet(QStringLiteral("color: %1;").arg(linkCodeColour(Theme::dim)));
    row->addWidget(requesting_, 0, Qt::AlignVCenter);

    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("account-link-code"));
    // The text comes from the server; without this QLabel would guess the format and could read it
    // as markup.
    code_->setTextFormat(Qt::PlainText);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The family is the system's fixed-width one; only the point size is taken from ControlFonts.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(ControlFonts::font(24).pointSizeF());
    mono.setBold(true);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    code_->setFont(mono);
    QColor edge = Theme::accent;
    edge.setAlphaF(0.5);
    code_->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 8px; padding: 6px 12px; color: %3; }")
                             .arg(linkCodeColour(Theme::well), linkCodeColour(edge), linkCodeColour(Theme::text)));
    code_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(code_, 0, Qt::AlignVCenter);

    instructions_ = new QWidget(this);
    auto* column = new QVBoxLayout(instructions_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    enterCode_ = new QLabel(instructions_);
    enterCode_->setFont(linkCodeFont(13, QFont::DemiBold));
    enterCode_->setWordWrap(true);
    howTo_ = new QLabel(instructions_);
    howTo_->setFont(linkCodeFont(11.5));
    howTo_->setWordWrap(true);
    howTo_->setStyleSheet(QStringLiteral("color: %1;").arg(linkCodeColour(Theme::dim)));
    column->addWidget(enterCode_);
    column->addWidget(howTo_);
    // The texts take the room the code and the buttons leave, wrapping
    // onto as many lines as they need.
    instructions_->setMinimumWidth(120);
    row->addWidget(instructions_, 1, Qt::AlignVCenter);

    row->addSpacing(4);
    reopen_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    row->addWidget(reopen_, 0, Qt::AlignVCenter);
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    // The address is read at click time, not captured at construction, so the button follows the
    // current sign-in and does nothing when there is no address.
    connect(reopen_, &QPushButton::clicked, this, [this] {
        if (const auto url = account_.verifyURL())
            account_.openURL(*url);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { account_.cancelLink(); });
    refresh();
}

void AccountLinkCode::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void AccountLinkCode::refresh()
{
    // The scope must open before the reads below, since the tracker follows what is read while it
    // lives. The language is read only to be followed, hence the discarded result.
    ObservationScope scope(tracker_);
    (void)L10n::language();
    const std::optional<QString> code = account_.linkCode();
    // One optional drives all five visibilities, so the two states cannot mix. The cancel button
    // is left out because it must work in both.
    spinner_->setVisible(!code);
    requesting_->setVisible(!code);
    code_->setVisible(code.has_value());
    instructions_->setVisible(code.has_value());
    reopen_->setVisible(code.has_value());
    requesting_->setText(L10n::text(QStringLiteral("옴브렛 서버에 로그인 요청 중…")));
    code_->setText(code.value_or(QString()));
    // The code is never cut: its box keeps the room its text needs.
    code_->setMinimumWidth(code_->sizeHint().width());
    enterCode_->setText(L10n::text(QStringLiteral("브라우저 옴브렛 화면에 이 코드를 입력하세요")));
    howTo_->setText(L10n::text(
        QStringLiteral("구글 로그인 → 코드 입력 → 'Dorvel 연결하기'. 승인되면 여기서 저절로 로그인됩니다 (10분 안)")));
    reopen_->setText(L10n::text(QStringLiteral("브라우저 다시 열기")));
    cancel_->setText(L10n::text(QStringLiteral("취소")));
}
