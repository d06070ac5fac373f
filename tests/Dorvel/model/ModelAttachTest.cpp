#include "RecordingModel.h"

#include "assistant/AIAssistant.h"
#include "feedback/FeedbackCore.h"

namespace {

using ModelAttachTest = RecordingModel;

TEST_F(ModelAttachTest, FeedbackControllerHearsConnectionChanges)
{
    AIAssistant assistant(AIAssistant::Options { &clock, false, nullptr, {} });
    FeedbackCore feedback(&clock);
    m->attach(&assistant, &feedback);
    EXPECT_EQ(feedback.host(), &m->feedbackHost());
    EXPECT_EQ(assistant.model(), m.get());

    feedback.setEnabled(true);
    if (!feedback.enabled())
        GTEST_SKIP() << "detection cannot be switched on here";
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    EXPECT_FALSE(feedback.enabled()); // a connection change switches detection off
}

TEST_F(ModelAttachTest, GoneListenersAreSkipped)
{
    auto assistant = std::make_unique<AIAssistant>(AIAssistant::Options { &clock, false, nullptr, {} });
    auto feedback = std::make_unique<FeedbackCore>(&clock);
    m->attach(assistant.get(), feedback.get());
    assistant.reset();
    feedback.reset();
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    m->beginBulkLoad(QStringLiteral("scene"));
    SUCCEED();
}

} // namespace
