#include "strips/XAirStripArea.h"

#include "model/MixerModel.h"
#include "strips/MidReporter.h"
#include "strips/SharedHScroll.h"
#include "strips/StripLists.h"
#include "strips/StripRow.h"
#include "controls/ColumnClip.h"

#include <QScrollBar>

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

namespace {

// The row's column maker for an area's cell maker: the master is the only
// strip of the sends-on-fader target's kinds in the row (bus, FX send, Main
// LR), so the target's strip is the master column.
StripRow::Cell xairRowCell(QPointer<MixerModel> model, XAirStripArea::Cell cell)
{
    if (!cell)
        return {};
    return [model, cell](const Strip& strip) {
        return cell(strip, model && model->target().strip() == strip);
    };
}

} // namespace

XAirStripArea::XAirStripArea(MixerModel& model, QWidget* parent) : XAirStripArea(model, Cell {}, true, parent) {}

XAirStripArea::XAirStripArea(MixerModel& model, Cell cell, bool dragChannels, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , tracker_(this, [this] { refresh(); })
    , row_(new StripRow(model, xairRowCell(&model, cell)))
    , master_(new StripRow(model, xairRowCell(&model, cell), this))
    , scroller_(new SharedHScroll(row_, this))
    , mid_(new MidReporter(scroller_, true))
{
    scroller_->setDragChannels(dragChannels);
    ColumnClip::watch(row_);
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
    row_->setItems(items);
    // bus n, FX send n, or Main LR, after the second separator
    master_->setItems({ std::nullopt, m.target().strip() });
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
    master_->setStripWidth(layout_.width);
    scroller_->setScrollDisabled(!layout_.scrolls);
    scroller_->setHorizontalScrollBarPolicy(layout_.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    mid_->setSlot(layout_.width);
    // The master column keeps its place; the strips before it take the rest
    // and scroll when they need more. The master ends where the strips end,
    // above the scroll bar.
    const int masterW = int(std::floor(master_->contentWidth()));
    const int rowW = std::max(0, width() - masterW - int(StripRow::gap));
    scroller_->setGeometry(0, 0, rowW, height());
    const int bar = layout_.scrolls ? scroller_->horizontalScrollBar()->sizeHint().height() : 0;
    master_->setGeometry(width() - masterW, 0, masterW, std::max(0, height() - bar));
}
