/*
 * Fills the page edge to edge with one detail widget and passes the strip through to it, so no
 * second copy of the strip here can fall out of step.
 */
#include "pages/channel/ChannelPage.h"

#include "pages/channel/ChannelDetailPage.h"

#include <QVBoxLayout>

ChannelPage::ChannelPage(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), detail_(new ChannelDetailPage(model, strip, this))
{
    setObjectName(QStringLiteral("ChannelPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detail_);
}

void ChannelPage::setStrip(const Strip& strip)
{
    detail_->setStrip(strip);
}

const Strip& ChannelPage::strip() const
{
    return detail_->strip();
}
