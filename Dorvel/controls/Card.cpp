#include "controls/Card.h"

#include "controls/shared/FaceText.h"
#include "look/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

Card::Card(int margin, QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(margin, margin, margin, margin);
}

QWidget* Card::divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::edge);
    line->setPalette(palette);
    return line;
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    FaceText::frame(p, QRectF(rect()), radius, Theme::panel, Theme::edge);
}
