#include "RecordingModel.h"

#include "feedback/FeedbackCore.h"

#include <QObject>

namespace {

using ModelAttachTest = RecordingModel;

TEST_F(ModelAttachTest, FeedbackControllerHearsConnectionChanges)
{
    auto assistant = std::make_unique<QObject>(); // has neither slot: the calls fall through
    FeedbackCore feedback(&clock);
    m->attach(assistant.get(), &feedback);
    EXPECT_EQ(feedback.host(), &m->feedbackHost());

    feedback.setEnabled(true);
    if (!feedback.enabled())
        GTEST_SKIP() << "detection cannot be switched on here";
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    EXPECT_FALSE(feedback.enabled()); // a connection change switches detection off
}

TEST_F(ModelAttachTest, GoneListenersAreSkipped)
{
    auto assistant = std::make_unique<QObject>();
    auto feedback = std::make_unique<FeedbackCore>(&clock);
    m->attach(assistant.get(), feedback.get());
    assistant.reset();
    feedback.reset();
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    m->beginBulkLoad(QStringLiteral("scene"));
    SUCCEED();
}

} // namespace
