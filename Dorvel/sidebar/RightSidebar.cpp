/*
 * Stacks the automix card over the select panel and shrinks the card when the panel needs the
 * room. refresh() picks the panel for the console's family and runs again through the tracker when
 * model state it read changes. Layout requests, resizes, shows and a new page height lead to
 * fitCard(), which starts from pageH_ each time, so an earlier squeeze is not carried over.
 */
#include "sidebar/RightSidebar.h"

#include "model/MixerModel.h"
#include "sidebar/AutoMixCard.h"
#include "strips/SelectPanel.h"
#include "strips/X32SelectPanel.h"

#include <QEvent>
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
    fitCard();
}

void RightSidebar::fitCard()
{
    int h = int(std::lround(pageH_));
    // Only a column laid out knows its room.
    const int whole = isVisible() ? panelWholeHeight() : 0;
    if (whole > 0) {
        // With a column of 900, spacing 10, a panel needing 600 and a page height of 320, spare is
        // -30 and the card gets 290, or its minimum height if that is larger.
        const int spare = height() - column_->spacing() - whole - h;
        if (spare < 0)
            h = std::max(card_->minimumSizeHint().height(), h + spare);
    }
    card_->setFixedHeight(h);
}

// Returns 0 when there is no panel or no measured form, which fitCard() takes as no limit on the
// card.
int RightSidebar::panelWholeHeight() const
{
    if (auto* x32 = qobject_cast<X32SelectPanel*>(panel_))
        return x32->compactHeight();
    if (auto* xair = qobject_cast<SelectPanel*>(panel_))
        return xair->renderingHeights().empty() ? 0 : xair->renderingHeights().back();
    return 0;
}

bool RightSidebar::event(QEvent* event)
{
    // The panel measures its forms anew when its texts change (language,
    // bus names) and asks for a new layout.
    if (event->type() == QEvent::LayoutRequest)
        fitCard();
    return QWidget::event(event);
}

void RightSidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitCard();
}

void RightSidebar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitCard();
}

void RightSidebar::refresh()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    const bool x32 = model_->profile().isX32();
    setFixedWidth(widthFor(x32));
    card_->setFixedWidth(widthFor(x32));
    // The initial -1 equals neither family, so the first run builds a panel.
    if (panel_ && panelX32_ == int(x32))
        return;
    delete panel_;
    panel_ = x32 ? static_cast<QWidget*>(new X32SelectPanel(*model_, this)) : new SelectPanel(*model_, this);
    panelX32_ = int(x32);
    column_->addWidget(panel_, 1);
}
