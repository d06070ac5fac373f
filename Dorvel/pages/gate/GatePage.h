#pragma once

#include "pages/PendingPage.h"

// The gate page of one strip; not built yet.
class GatePage : public PendingPage {
    Q_OBJECT
public:
    GatePage(MixerModel& model, const Strip& strip, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("GatePage"), model, strip, parent)
    {
    }
};
