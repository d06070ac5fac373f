#include "pages/dynamics/DynColumn.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

DynColumn::DynColumn(double width, QWidget* parent) : QWidget(parent)
{
    setFixedWidth(int(std::ceil(width)));
}

DynColumn::DynColumn(double width, QWidget* header, QWidget* top, QWidget* bars, QWidget* parent)
    : DynColumn(width, parent)
{
    setParts(header, top, bars);
}

void DynColumn::setParts(QWidget* header, QWidget* top, QWidget* bars)
{
    header_ = header;
    top_ = top;
    bars_ = bars;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* headerRow = new QWidget(this);
    headerRow->setFixedHeight(int(headerHeight));
    auto* line = new QHBoxLayout(headerRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(header, 0, Qt::AlignCenter);
    stack->addWidget(headerRow);
    stack->addSpacing(int(topGap));
    stack->addWidget(top, 0, Qt::AlignHCenter | Qt::AlignTop);
    stack->addSpacing(int(barsGap));
    stack->addWidget(bars, 0, Qt::AlignHCenter | Qt::AlignTop);
    stack->addStretch(1);
    // Parts rounded up to whole pixels may need a pixel or two more than
    // the column's width: the column takes them rather than clip a part.
    setFixedWidth(std::max(minimumWidth(), stack->minimumSize().width()));
}
