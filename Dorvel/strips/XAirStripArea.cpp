#include "strips/XAirStripArea.h"

#include "model/MixerModel.h"
#include "strips/MidReporter.h"
#include "strips/SharedHScroll.h"
#include "strips/StripLists.h"
#include "strips/StripRow.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

XAirStripArea::Layout XAirStripArea::layout(const MixerProfile& p, double width)
{
    Layout l;
    l.columns = int(p.channels + 1 + std::max(p.fxReturns, p.dcas) + 1);
    // Two separators of 4 and a gap of 3 before, between and after the columns.
    l.natural = (width - 8 - (l.columns + 1) * StripRow::gap) / l.columns;
    l.width = std::isnan(l.natural) ? minWidth : std::max(l.natural, minWidth);
    l.scrolls = !(l.natural >= minWidth);
    return l;
}

XAirStripArea::XAirStripArea(MixerModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , tracker_(this, [this] { refresh(); })
    , row_(new StripRow(model))
    , scroller_(new SharedHScroll(row_, this))
    , mid_(new MidReporter(scroller_, true))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroller_);
    scroller_->setDragChannels(true);
    refresh();
}

void XAirStripArea::refresh()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    std::vector<std::optional<Strip>> items;
    for (const Strip& s : StripLists::xairFront(m))
        items.emplace_back(s);
    items.emplace_back(std::nullopt);
    for (const Strip& s : StripLists::xairLayer(m))
        items.emplace_back(s);
    items.emplace_back(std::nullopt);
    items.emplace_back(m.target().strip()); // bus n, FX send n, or Main LR
    row_->setItems(items);
    relayout();
}

void XAirStripArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void XAirStripArea::relayout()
{
    if (!model_)
        return;
    layout_ = layout(model_->profile(), width());
    row_->setStripWidth(layout_.width);
    scroller_->setScrollDisabled(!layout_.scrolls);
    mid_->setSlot(layout_.width);
}
