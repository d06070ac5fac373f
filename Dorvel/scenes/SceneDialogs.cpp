#include "scenes/SceneDialogs.h"

#include "l10n/L10n.h"

#include <QMessageBox>
#include <QPushButton>

bool WidgetSceneDialogs::confirm(const QString& title, const QString& button, bool destructive)
{
    QMessageBox box(QMessageBox::Question, title, title, QMessageBox::NoButton, parent_.data());
    box.setTextFormat(Qt::PlainText);
    QPushButton* action = box.addButton(button, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole);
    box.setDefaultButton(destructive ? cancel : action);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == action;
}
