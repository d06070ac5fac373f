#pragma once

#include "pages/PendingPage.h"

// The FX page; not built yet.
class FXPage : public PendingPage {
    Q_OBJECT
public:
    explicit FXPage(MixerModel& model, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("FXPage"), model, std::nullopt, parent)
    {
    }
};
