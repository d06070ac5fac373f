/*
 * Builds the donation window's content and the small menu that leads to it, and keeps both in the
 * current language. The view throws its widgets away and makes them again on each language change,
 * since the labels hold finished translations. The menu keeps its two actions and only sets their
 * texts anew. Whether the view ends in a button or a note depends on DorvelSupport::url(), asked
 * at each rebuild.
 */
#include "shell/SupportView.h"

#include "controls/WidgetRetire.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "shell/DorvelSupport.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The label is returned without a parent; the layout it is added to gives it one, and with that an
// owner.
QLabel* textLabel(const QString& text, int size, QFont::Weight weight, const QColor& colour)
{
    auto* label = new QLabel(text);
    // Left to itself a QLabel guesses whether its text is rich; this shows any markup characters
    // in a translation as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setWeight(weight);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// The icon is asked for 2 larger than the text, so 12-pixel text gets a 14-pixel icon. The text
// takes the stretch, so it wraps in whatever width the icon leaves.
QWidget* iconRow(const QString& symbol, const QString& text, int size, QFont::Weight weight, const QColor& colour)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(symbol, size + 2, colour, row->devicePixelRatioF()));
    layout->addWidget(icon);
    layout->addWidget(textLabel(text, size, weight, colour), 1);
    return row;
}
} // namespace

SupportView::SupportView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SupportView"));
    // A plain child widget does not paint its palette's Window colour unless this is set, and the
    // panel colour below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::panel);
    pal.setColor(QPalette::WindowText, Theme::text);
    setPalette(pal);
    // With the column's margins of 28 on each side, 480 - 56 = 424 pixels remain for the text to
    // wrap in.
    setFixedWidth(480);
    // Installed on the view before rebuild() runs, which casts layout() to this type without a
    // check. The same layout serves each rebuild; only its contents are replaced.
    new QVBoxLayout(this);
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, &SupportView::rebuild);
    rebuild();
}

void SupportView::rebuild()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Must come before anything is added, or a language change would append a second set of texts
    // below the first.
    WidgetRetire::clear(column);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);

    auto* heart = new QLabel;
    heart->setPixmap(Icons::pixmap(QStringLiteral("heart.circle.fill"), 36, Theme::accent, devicePixelRatioF()));
    column->addWidget(heart);
    column->addWidget(textLabel(L10n::text(QStringLiteral("Dorvel를 함께 만들어주세요")), 23, QFont::Bold, Theme::text));
    column->addWidget(textLabel(
        L10n::text(QStringLiteral("Dorvel는 무료로 사용할 수 있습니다. 자발적인 후원은 개발과 유지보수에 도움이 됩니다.")), 13,
        QFont::Normal, Theme::dim));
    column->addWidget(textLabel(L10n::text(QStringLiteral("후원 여부에 따라 앱 기능이 제한되지 않습니다.")), 12,
                                QFont::Normal, Theme::dim));

    // The rows get a container of their own so that they stand 8 apart while the column keeps 18
    // between its blocks.
    auto* perks = new QWidget;
    auto* perkList = new QVBoxLayout(perks);
    perkList->setContentsMargins(0, 0, 0, 0);
    perkList->setSpacing(8);
    perkList->addWidget(iconRow(QStringLiteral("music.note.list"),
                                L10n::text(QStringLiteral("5천 원부터 일반 팩 이용권 1장")), 12, QFont::Normal, Theme::dim));
    perkList->addWidget(iconRow(QStringLiteral("waveform"),
                                L10n::text(QStringLiteral("5만 원부터 독점 이용권 1장 · 일반권과 중복 없음")), 12,
                                QFont::Normal, Theme::dim));
    perkList->addWidget(iconRow(QStringLiteral("bubble.left.and.bubble.right"),
                                L10n::text(QStringLiteral("후원자 전용 업데이트 사전 사용 · 의견 접수")), 12, QFont::Normal,
                                Theme::dim));
    column->addWidget(perks);

    if (const std::optional<QUrl> page = DorvelSupport::url()) {
        auto* open = new QPushButton(L10n::text(QStringLiteral("후원 페이지 열기")));
        open->setDefault(true);
        open->setCursor(Qt::PointingHandCursor);
        // Copied by value for the click handler, which runs long after `page` has gone out of
        // scope. The button is also the connection's context, so the connection ends with it.
        const QUrl target = *page;
        connect(open, &QPushButton::clicked, open, [target] { QDesktopServices::openUrl(target); });
        column->addWidget(open, 0, Qt::AlignLeft);
    } else {
        column->addWidget(iconRow(QStringLiteral("clock"), L10n::text(QStringLiteral("후원 페이지를 준비하고 있습니다")),
                                  12, QFont::Medium, Theme::faint));
    }
    column->addStretch(1);
}

SupportStatusMenu::SupportStatusMenu(std::function<void()> openSupportWindow, QWidget* parent)
    : QMenu(parent)
{
    open_ = addAction(QString());
    // The menu keeps the callback inside this connection. An empty function is accepted: the entry
    // then does nothing.
    connect(open_, &QAction::triggered, this, [open = std::move(openSupportWindow)] {
        if (open)
            open();
    });
    addSeparator();
    note_ = addAction(QString());
    // Disabled, it reads as a caption under the separator and cannot be triggered.
    note_->setEnabled(false);
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, &SupportStatusMenu::retitle);
    // Both actions are made with empty texts, so this first call has to follow their creation.
    retitle();
}

void SupportStatusMenu::retitle()
{
    open_->setText(L10n::text(QStringLiteral("Dorvel 후원하기")));
    note_->setText(L10n::text(QStringLiteral("후원으로 함께 만드는 무료 앱")));
}
