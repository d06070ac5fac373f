#pragma once

#include "model/GuiTask.h"

#include <QString>

class MixerModel;
class QWidget;

// Five everyday workflows in the main window, sixteen shots: at "small"
// 1180 × 692, "laptop" 1280 × 772 and "large" 1600 × 980 the channel page
// in each presentation ("<size>-channel-<form>") and a custom bank of the
// user's own channel order ("<size>-custom-bank"); one fader edit of
// channel 1 and its undo ("undo-ready", "undo-restored"); two sample
// workspaces saved into a throw-away store, shown in the workspace tab
// ("workspace-saved"); the X-Touch context badge and its details
// ("xtouch-context"). Report "workflow.json"; true when the edit could be
// undone and the console confirmed the undo. The user's own workspaces
// are never touched.
namespace WorkflowAudit {

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token = TaskToken());

} // namespace WorkflowAudit
