#pragma once

#include "pages/PendingPage.h"

class FeedbackCore;

// The parametric-EQ page of one strip; not built yet.
class EQPage : public PendingPage {
    Q_OBJECT
public:
    EQPage(MixerModel& model, FeedbackCore& feedback, const Strip& strip, QWidget* parent = nullptr)
        : PendingPage(QStringLiteral("EQPage"), model, strip, parent)
        , feedback_(feedback)
    {
    }
    FeedbackCore& feedback() const { return feedback_; }

private:
    FeedbackCore& feedback_;
};
