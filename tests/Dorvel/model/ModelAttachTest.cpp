#include "assistant/ModelAttachment.h"
#include "RecordingModel.h"

#include "assistant/AIAssistant.h"
#include "feedback/FeedbackCore.h"

#include <new>

namespace {

using ModelAttachTest = RecordingModel;

TEST_F(ModelAttachTest, FeedbackControllerHearsConnectionChanges)
{
    AIAssistant assistant(AIAssistant::Options { &clock, false, nullptr, {} });
    FeedbackCore feedback(&clock);
    ModelAttachment::attach(*m, &assistant, &feedback);
    EXPECT_EQ(feedback.host(), &m->feedbackHost());
    EXPECT_EQ(assistant.model(), m.get());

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
    const AIAssistant::Options options { &clock, false, nullptr, {} };
    alignas(AIAssistant) unsigned char assistantPlace[sizeof(AIAssistant)];
    alignas(FeedbackCore) unsigned char feedbackPlace[sizeof(FeedbackCore)];
    auto* assistant = new (assistantPlace) AIAssistant(options);
    auto* feedback = new (feedbackPlace) FeedbackCore(&clock);
    ModelAttachment::attach(*m, assistant, feedback);

    m->beginBulkLoad(QStringLiteral("scene"));
    // The assistant heard the load: its memory notes the scene change.
    EXPECT_EQ(assistant->contextMemory().entries().size(), 1u);

    assistant->~AIAssistant();
    feedback->~FeedbackCore();
    auto* newcomer = new (assistantPlace) AIAssistant(options);
    auto* newFeedback = new (feedbackPlace) FeedbackCore(&clock);
    newFeedback->setEnabled(true);
    ASSERT_TRUE(newFeedback->enabled());

    m->beginBulkLoad(QStringLiteral("snapshot"));
    m->handleStatus(MixerModel::Status::connecting, std::nullopt);
    EXPECT_TRUE(newcomer->contextMemory().entries().empty());
    EXPECT_EQ(newcomer->model(), nullptr);
    EXPECT_TRUE(newFeedback->enabled());

    newFeedback->~FeedbackCore();
    newcomer->~AIAssistant();
}

} // namespace
