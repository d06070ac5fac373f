#pragma once

#include "model/GuiTask.h"

#include <QByteArray>

class AIAssistant;
class HarnessTask;

// Two staged sequences of the harness, for screens that normal use reaches
// only with a signed-in AI tool, a conversation or a venue: the AI panel's
// venue card (DORVEL_ONSITE_AUDIT) and a queue of requests behind a running
// one (DORVEL_AI_QUEUE_AUDIT). They set the assistant's and the model's
// state directly: no tool starts, no request leaves, nothing is written to
// the console. Each is a dispatch branch: its opening is staged there
// (`stageVenue`, `stageQueue`), its result is the exit code.
namespace HarnessStaged {

void stageVenue(AIAssistant& ai);
GuiTask<int> venueSequence(HarnessTask& t);

void stageQueue(AIAssistant& ai);

// Removes every message of the conversation, so a staged one starts empty.
void clearMessages(AIAssistant& ai);
GuiTask<int> aiQueueSequence(HarnessTask& t);

// "queue-ui.json": the queue's length and whether a batch is applying;
// no AI request and no console write was made.
QByteArray queueReport(int queued, bool applying);

} // namespace HarnessStaged
