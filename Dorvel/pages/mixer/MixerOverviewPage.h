#pragma once

#include "pages/PendingPage.h"

// The mixer overview page; not built yet.
class MixerOverviewPage : public PendingPage {
    Q_OBJECT
public:
    explicit MixerOverviewPage(MixerModel& model, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("MixerOverviewPage"), model, std::nullopt, parent)
    {
    }
};
