#pragma once

#include "pages/PendingPage.h"

// The all-in-one channel page of one strip; not built yet.
class ChannelPage : public PendingPage {
    Q_OBJECT
public:
    ChannelPage(MixerModel& model, const Strip& strip, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("ChannelPage"), model, strip, parent)
    {
    }
};
