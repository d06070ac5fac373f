/*
 * Puts the account section into a window-modal dialog of fixed width with a close button beneath.
 * The section does all the account work, and the dialog merely follows its size. When rows appear
 * or vanish, the layout posts a request, which event passes to fit to set a new height.
 */
#include "account/OmbrettAccountSheet.h"

#include "account/OmbrettAccountSection.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

OmbrettAccountSheet::OmbrettAccountSheet(OmbrettAccount& account, QSettings* settings, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OmbrettAccountSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(16);
    section_ = new OmbrettAccountSection(account, settings, this);
    column->addWidget(section_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("account-sheet-close"));
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close_);
    column->addLayout(row);
    close_->setText(L10n::text(QStringLiteral("닫기")));
    // Comes after the button has its text, so the first height counts the finished contents.
    fit();
}

bool OmbrettAccountSheet::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Rows come and go with the account's state; wrapped texts need the
    // height that their width gives them.
    if (event->type() == QEvent::LayoutRequest)
        fit();
    return handled;
}

void OmbrettAccountSheet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        close_->setText(L10n::text(QStringLiteral("닫기")));
}

// Fixes the height only when it differs from the present one, so a layout request that changes
// nothing causes no resize. A result of zero or less is ignored.
void OmbrettAccountSheet::fit()
{
    const int height = layout()->totalHeightForWidth(sheetWidth);
    if (height > 0 && height != this->height())
        setFixedHeight(height);
}
