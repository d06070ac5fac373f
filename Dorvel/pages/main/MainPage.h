#pragma once

#include "pages/PendingPage.h"

// The main output page; not built yet.
class MainPage : public PendingPage {
    Q_OBJECT
public:
    explicit MainPage(MixerModel& model, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("MainPage"), model, std::nullopt, parent)
    {
    }
};
