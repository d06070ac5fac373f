#pragma once

#include "pages/PendingPage.h"

// The input page of one strip; not built yet.
class InputPage : public PendingPage {
    Q_OBJECT
public:
    // Row heights of the page's layout, in points.
    struct Heights {
        double titleH = 22;
        double sourceH = 30;
        double capH = 20;
        double selH = 32;
        double footH = 20;
        double valH = 24;
        double gap = 6;
        double groupGap = 40;
    };

    InputPage(MixerModel& model, const Strip& strip, const Heights& heights, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("InputPage"), model, strip, parent)
        , heights_(heights)
    {
    }
    const Heights& heights() const { return heights_; }

private:
    Heights heights_;
};
