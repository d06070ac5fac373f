#include "HookRecorder.h"
#include "RecordingModel.h"

#include "feedback/FeedbackCore.h"

#include <QObject>

#include <new>

namespace {

using ModelAttachTest = RecordingModel;

TEST_F(ModelAttachTest, FeedbackControllerHearsConnectionChanges)
{
    auto assistant = std::make_unique<QObject>(); // has neither slot: the calls fall through
    FeedbackCore feedback(&clock);
    m->attach(assistant.get(), &feedback);
    EXPECT_EQ(feedback.host(), &m->feedbackHost());

    feedback.setEnabled(true);
    ASSERT_TRUE(feedback.enabled());
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    EXPECT_FALSE(feedback.enabled()); // a connection change switches detection off
}

// Listeners destroyed after attaching are not called again. A new object
// built where a gone one lived must hear nothing: a hook that kept a plain
// pointer would reach it.
TEST_F(ModelAttachTest, GoneListenersAreSkipped)
{
    alignas(HookRecorder) unsigned char assistantPlace[sizeof(HookRecorder)];
    alignas(FeedbackCore) unsigned char feedbackPlace[sizeof(FeedbackCore)];
    auto* assistant = new (assistantPlace) HookRecorder;
    auto* feedback = new (feedbackPlace) FeedbackCore(&clock);
    m->attach(assistant, feedback);

    m->beginBulkLoad(QStringLiteral("scene"));
    EXPECT_EQ(assistant->bulkLoads, QStringList { QStringLiteral("scene") });

    assistant->~HookRecorder();
    feedback->~FeedbackCore();
    auto* newcomer = new (assistantPlace) HookRecorder;
    auto* newFeedback = new (feedbackPlace) FeedbackCore(&clock);
    newFeedback->setEnabled(true);
    ASSERT_TRUE(newFeedback->enabled());

    m->beginBulkLoad(QStringLiteral("snapshot"));
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    EXPECT_TRUE(newcomer->bulkLoads.isEmpty());
    EXPECT_EQ(newcomer->connectionChanges, 0);
    EXPECT_TRUE(newFeedback->enabled());

    newFeedback->~FeedbackCore();
    newcomer->~HookRecorder();
}

} // namespace
