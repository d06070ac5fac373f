/*
 * Draws a dashed, rounded box with a class name in it, usable as a plain widget or as the body of
 * a dialog.
 */
#include "shell/PendingView.h"

#include "look/Theme.h"

#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>

PendingView::PendingView(const QString& className, QSize hint, QWidget* parent)
    : QWidget(parent)
    , hint_(hint)
{
    setObjectName(className);
    setAccessibleName(className);
}

void PendingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::line, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The one-pixel pen is centred on its path; the half-pixel inset keeps the outline from being
    // cut at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont font = this->font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Theme::faint);
    // A class name, not a sentence: shown as it is in both languages.
    QTextOption option(Qt::AlignCenter);
    // A class name has no spaces to break at, so a narrow box must be able to break inside it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.drawText(QRectF(rect()).adjusted(4, 6, -4, -6), objectName(), option);
}

PendingSheet::PendingSheet(const QString& className, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(className);
    setWindowTitle(className);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new PendingView(className, QSize(520, 320), this));
}
