#include "scenes/SceneDialogs.h"

#include "l10n/L10n.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>

QMessageBox* WidgetSceneDialogs::box(QWidget* parent, const QString& title, const QString& button, bool destructive)
{
    // The program's own confirmation, as before a state load or an offline
    // start: a warning sheet over the sheet that asks, the question as its
    // message and no window title of its own.
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, parent);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    QPushButton* action = box->addButton(button, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    action->setObjectName(QStringLiteral("SceneAskAction"));
    QPushButton* cancel = box->addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole);
    box->setDefaultButton(destructive ? cancel : action);
    box->setEscapeButton(cancel);
    return box;
}

bool WidgetSceneDialogs::confirm(const QString& title, const QString& button, bool destructive)
{
    std::unique_ptr<QMessageBox> asking(box(parent_.data(), title, button, destructive));
    asking->exec();
    QAbstractButton* clicked = asking->clickedButton();
    return clicked && clicked->objectName() == QLatin1String("SceneAskAction");
}
