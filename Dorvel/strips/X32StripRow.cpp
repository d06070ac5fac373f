#include "strips/X32StripRow.h"

#include "model/MixerModel.h"
#include "strips/BankScroll.h"
#include "strips/SharedHScroll.h"
#include "strips/StripLists.h"
#include "strips/StripRow.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

double X32StripRow::stripWidth(double width)
{
    const double w = (width + 86 - 69) / 22;
    return std::isnan(w) ? 48 : std::max(w, 48.0);
}

X32StripRow::X32StripRow(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), tracker_(this, [this] { refresh(); })
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    connect(&BankScroll::shared(), &BankScroll::rebuildRevisionChanged, this, &X32StripRow::rebuild,
            Qt::QueuedConnection);
    rebuild();
}

void X32StripRow::rebuild()
{
    if (!model_)
        return;
    if (scroller_) {
        layout()->removeWidget(scroller_);
        scroller_->hide();
        scroller_->deleteLater();
    }
    row_ = new StripRow(*model_);
    scroller_ = new SharedHScroll(row_, this);
    scroller_->setDragChannels(true);
    layout()->addWidget(scroller_);
    refresh();
}

void X32StripRow::refresh()
{
    if (!model_ || !row_)
        return;
    ObservationScope scope(tracker_);
    std::vector<std::optional<Strip>> items;
    for (const Strip& s : StripLists::visibleX32(*model_))
        items.emplace_back(s);
    row_->setItems(items);
    relayout();
}

void X32StripRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void X32StripRow::relayout()
{
    if (!row_)
        return;
    const double w = stripWidth(width());
    row_->setStripWidth(w);
    const double content = row_->contentWidth();
    scroller_->setScrollDisabled(!(content > width()));
    const int count = int(row_->items().size());
    BankScroll::shared().layout(count, width(), w + StripRow::gap, content);
}
