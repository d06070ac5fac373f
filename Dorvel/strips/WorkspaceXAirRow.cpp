/*
 * Shows the workspace's channel order as a scrolling strip row with the master strip at its right
 * end. refresh() reads the order and the fader target from the model, fills the row and replaces
 * the master when the target has changed, then hands over to relayout(). relayout() derives one
 * strip width from the widget's width and gives it to the row, the master and the mid reporter; a
 * resize needs just that second step.
 */
#include "strips/WorkspaceXAirRow.h"

#include "model/MixerModel.h"
#include "strips/MidReporter.h"
#include "strips/SharedHScroll.h"
#include "strips/StripRow.h"
#include "strips/StripView.h"
#include "strips/XAirStripArea.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

std::vector<Strip> WorkspaceXAirRow::shown(MixerModel& model)
{
    const MixerProfile& p = model.profile();
    const std::vector<Strip> mains = p.mainStrips();
    std::vector<Strip> out;
    for (const Strip& s : model.workspaceChannels()) {
        if (!p.has(s) || std::find(mains.begin(), mains.end(), s) != mains.end())
            continue;
        if (std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    }
    return out;
}

// cell_ is declared before row_, so it is already filled when row_'s initialiser copies it; the
// parameter `cell` has been moved from by then.
WorkspaceXAirRow::WorkspaceXAirRow(MixerModel& model, bool dragChannels, Cell cell, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , cell_(std::move(cell))
    , tracker_(this, [this] { refresh(); })
    , row_(cell_ ? new StripRow(model, [c = cell_](const Strip& s) { return c(s, false); }) : new StripRow(model))
    , scroller_(new SharedHScroll(row_, this))
    , bar_(new QWidget(this))
    , mid_(new MidReporter(this, true))
{
    scroller_->setDragChannels(dragChannels);
    bar_->setFixedWidth(4);
    bar_->setAutoFillBackground(true);
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Window, Qt::black);
    bar_->setPalette(palette);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    box->addWidget(scroller_, 1);
    box->addWidget(bar_);
    refresh();
}

void WorkspaceXAirRow::refresh()
{
    if (!model_)
        return;
    // Model reads from here on are tracked, and the tracker's callback is refresh() itself.
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    std::vector<std::optional<Strip>> items;
    for (const Strip& s : shown(m))
        items.emplace_back(s);
    row_->setItems(items);
    const Strip master = m.target().strip();
    if (!master_ || masterStrip_ != master) {
        if (master_) {
            // Deletion waits for the event loop, so the old master is hidden now to leave the
            // layout's space at once.
            master_->hide();
            master_->deleteLater();
        }
        master_ = cell_ ? cell_(master, true) : new StripView(m, master);
        master_->setParent(this);
        masterStrip_ = master;
        static_cast<QHBoxLayout*>(layout())->addWidget(master_);
        // setParent() hides a widget, so it has to be shown again.
        master_->show();
    }
    relayout();
}

void WorkspaceXAirRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WorkspaceXAirRow::relayout()
{
    if (!model_)
        return;
    const double w = XAirStripArea::layout(model_->profile(), width()).width;
    row_->setStripWidth(w);
    // Widgets take whole pixels: a width of 71.5 makes the master 72 wide, while the row and the
    // reporter get 71.5.
    if (master_)
        master_->setFixedWidth(int(std::lround(w)));
    mid_->setSlot(w);
}
