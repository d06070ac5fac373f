#include "sidebar/RightSidebar.h"

#include "model/MixerModel.h"
#include "sidebar/AutoMixCard.h"
#include "strips/SelectPanel.h"
#include "strips/X32SelectPanel.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

RightSidebar::RightSidebar(MixerModel& model, double pageH, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), model_(&model), pageH_(pageH)
{
    setObjectName(QStringLiteral("RightSidebar"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    card_ = new AutoMixCard(model, this, hub, clock);
    column_->addWidget(card_, 0, Qt::AlignHCenter);
    setPageH(pageH);
    refresh();
}

void RightSidebar::setPageH(double pageH)
{
    pageH_ = std::isfinite(pageH) ? std::max(pageH, 0.0) : 0.0;
    card_->setFixedHeight(int(std::lround(pageH_)));
}

void RightSidebar::refresh()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    const bool x32 = model_->profile().isX32();
    setFixedWidth(widthFor(x32));
    card_->setFixedWidth(widthFor(x32));
    if (panel_ && panelX32_ == int(x32))
        return;
    delete panel_;
    panel_ = x32 ? static_cast<QWidget*>(new X32SelectPanel(*model_, this)) : new SelectPanel(*model_, this);
    panelX32_ = int(x32);
    column_->addWidget(panel_, 1);
}
