/*
 * Builds the donation message box, runs it and reports the user's choice. makeAlert() shows
 * nothing; run() blocks on the box it is given and only reports a ticked checkbox, so its caller
 * has to pass that on to suppress().
 */
#include "shell/QuitSupportPrompt.h"

#include "l10n/L10n.h"
#include "look/Icons.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

const QString QuitSupportPrompt::suppressedKey = QStringLiteral("quitSupportPromptSuppressed");

QuitSupportPrompt::QuitSupportPrompt() = default;

QuitSupportPrompt& QuitSupportPrompt::shared()
{
    // The first call opens the default QSettings, which finds its file by the application's
    // organization and application names, so these must be set before it.
    static QuitSupportPrompt* prompt = [] {
        auto* p = new QuitSupportPrompt;
        static QSettings standard;
        p->defaults = &standard;
        return p;
    }();
    return *prompt;
}

bool QuitSupportPrompt::suppressed() const
{
    return defaults && defaults->value(suppressedKey, false).toBool();
}

void QuitSupportPrompt::suppress()
{
    if (defaults)
        defaults->setValue(suppressedKey, true);
}

QuitSupportPrompt::Alert QuitSupportPrompt::makeAlert()
{
    Alert alert;
    alert.box = std::make_unique<QMessageBox>();
    QMessageBox& box = *alert.box;
    box.setIcon(QMessageBox::Information);
    // Replaces the standard icon set just above.
    box.setIconPixmap(Icons::pixmap(QStringLiteral("heart.circle"), 48));
    box.setText(L10n::text(QStringLiteral("오늘 행사도 수고 많으셨습니다.")));
    box.setInformativeText(L10n::text(QStringLiteral(
        "Dorvel가 도움이 되었다면, 후원으로 다음 업데이트를 응원해 주세요.\n\n자발적인 후원은 Dorvel의 개발과 유지보수에 힘이 됩니다.")));
    box.setTextFormat(Qt::PlainText);
    alert.quit = box.addButton(L10n::text(QStringLiteral("종료")), QMessageBox::AcceptRole);
    alert.openPage = box.addButton(L10n::text(QStringLiteral("후원 페이지 열고 종료")), QMessageBox::ActionRole);
    box.setDefaultButton(alert.quit);
    alert.suppress = new QCheckBox(L10n::text(QStringLiteral("다시 보지 않기")));
    box.setCheckBox(alert.suppress);
    return alert;
}

QuitSupportPrompt::Answer QuitSupportPrompt::run(Alert& alert)
{
    alert.box->exec();
    Answer answer;
    // Compared by pointer, so closing in any other way counts as a plain quit. The tick is read
    // whichever button was pressed.
    answer.openPage = alert.box->clickedButton() == alert.openPage;
    answer.suppress = alert.suppress->isChecked();
    return answer;
}
