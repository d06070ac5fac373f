#pragma once

#include "pages/PendingPage.h"

// The meter page; not built yet.
class MeterPage : public PendingPage {
    Q_OBJECT
public:
    explicit MeterPage(MixerModel& model, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("MeterPage"), model, std::nullopt, parent)
    {
    }
};
