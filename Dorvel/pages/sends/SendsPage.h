#pragma once

#include "pages/PendingPage.h"

// The sends page of one strip; not built yet.
class SendsPage : public PendingPage {
    Q_OBJECT
public:
    SendsPage(MixerModel& model, const Strip& strip, double gapW, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("SendsPage"), model, strip, parent)
        , gapW_(gapW)
    {
    }
    double gapW() const { return gapW_; }

private:
    double gapW_;
};
