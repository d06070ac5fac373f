#pragma once

#include "pages/PendingPage.h"

// The compressor page of one strip; not built yet.
class CompPage : public PendingPage {
    Q_OBJECT
public:
    CompPage(MixerModel& model, const Strip& strip, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("CompPage"), model, strip, parent)
    {
    }
};
