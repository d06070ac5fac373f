/*
 * Draws a rounded card and lays views out on it from the left. The constructor puts a stretch in
 * first, and add inserts each view ahead of it.
 */
#include "tools/ToolRow.h"

#include "look/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

ToolRow::ToolRow(QWidget* parent)
    : QWidget(parent)
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(10, 0, 10, 0);
    row_->setSpacing(10);
    row_->addStretch(1);
    setFixedHeight(rowHeight);
}

ToolRow::ToolRow(const QList<QWidget*>& content, QWidget* parent)
    : ToolRow(parent)
{
    for (QWidget* view : content)
        add(view);
}

void ToolRow::add(QWidget* view)
{
    view->setParent(this);
    // The stretch stays the last item: with two views placed the count is 3, so the next goes in
    // at index 2.
    row_->insertWidget(row_->count() - 1, view, 0, Qt::AlignVCenter);
}

void ToolRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a point in on each side, so the 1-wide border is not cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(r, 8, 8);
    p.fillPath(card, Theme::panel);
    p.setPen(QPen(Theme::edge, 1));
    p.drawPath(card);
}
