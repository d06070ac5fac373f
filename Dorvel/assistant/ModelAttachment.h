#pragma once

class AIAssistant;
class FeedbackCore;
class MixerModel;

namespace ModelAttachment {
// Wires the AI assistant and the feedback controller to the model: the
// assistant gets the model (weakly), and both hear every connection change
// and console-side bulk load, the assistant first; either may be gone by
// then. Called once when the main window is first shown.
void attach(MixerModel& model, AIAssistant* assistant, FeedbackCore* feedback);
} // namespace ModelAttachment
