/*
 * Hands the model to its two listeners, then registers one callback per kind of model event, each
 * relaying it to whichever listener still exists.
 */
#include "assistant/ModelAttachment.h"

#include "assistant/AIAssistant.h"
#include "feedback/FeedbackCore.h"
#include "model/MixerModel.h"

#include <QPointer>

void ModelAttachment::attach(MixerModel& model, AIAssistant* assistant, FeedbackCore* feedback)
{
    if (assistant)
        assistant->setModel(&model);
    if (feedback)
        feedback->setHost(&model.feedbackHost());
    // A QPointer reads null once its object is deleted, so the callbacks test it on each run.
    const QPointer<AIAssistant> ai(assistant);
    const QPointer<FeedbackCore> fb(feedback);
    model.addSessionChangeAction([ai, fb] {
        if (ai)
            ai->connectionChanged();
        if (fb)
            fb->connectionChanged();
    });
    model.addBulkLoadAction([ai, fb](const QString& reason) {
        if (ai)
            ai->bulkLoaded(reason);
        if (fb)
            fb->bulkLoaded(reason);
    });
}
