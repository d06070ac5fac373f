/*
 * Stacks a title over a content column that starts empty for the caller to fill, and paints the
 * rounded panel and its outline behind both.
 */
#include "controls/channel/ChCard.h"

#include "controls/channel/ChLayout.h"
#include "controls/channel/ChTitle.h"
#include "look/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ChCard::ChCard(MixerModel& model, const QString& title, Page page, double pad, QWidget* parent)
    : QWidget(parent), title_(new ChTitle(model, title, page, this))
{
    auto* column = new QVBoxLayout(this);
    // Rounds to the nearest whole unit for a `pad` of zero or more: 7.5 gives 8.
    const int inset = int(pad + 0.5);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(6);
    column->addWidget(title_);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    column->addLayout(content_, 1);
}

void ChCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, Theme::panel);
    QPainterPath edge;
    // Half a unit in, the one-unit pen stays inside the widget, and the radius shrinks by the same
    // half to keep the corners concentric.
    edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    p.setPen(QPen(chCardLine(), 1));
    p.drawPath(edge);
}
