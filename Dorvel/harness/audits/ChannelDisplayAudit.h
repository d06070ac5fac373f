#pragma once

#include "model/GuiTask.h"

#include <QString>

class MixerModel;
class QWidget;

// The X32-family channel display editor end to end: channel 1 gets a
// known display through the editor's draft (alias "메인 보컬", name
// "LEAD VOX", colour 5, icon 47), the console's echo of the icon is awaited,
// then, in Korean and in English, the editor is drawn in an unseen window
// of its own and the main window's strip row at its start and its end:
// editor-, mixer- and mixer-end- with "ko" or "en", six PNGs, no report.
// The display language is put back at the end; channel 1 keeps its new
// display. True once both passes are done.
namespace ChannelDisplayAudit {

// Test mode, a host on 127.0.0.1, an X32-family console, connected, and
// no scene loading.
bool admits(const MixerModel& model);

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token = TaskToken());

} // namespace ChannelDisplayAudit
