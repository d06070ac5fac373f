#pragma once

#include "model/GuiTask.h"

#include <QImage>
#include <QString>

class MixerModel;
class QWidget;

// The harness's tour of the Presets sheet (DORVEL_PRESETS): browsing, the
// confirmation of a mono preset, the sheet after "podium-gooseneck" was
// really applied to channel 4, the confirmation of a stereo preset and the
// save sheet, each written as a picture with the sheets laid over the main
// window as the user sees them. The sheets stay unseen on screen.
namespace PresetCapture {

GuiTask<void> run(MixerModel& model, QWidget* window, QString dir, TaskToken token);

// Waits about `seconds`, making every sheet of the window's chain unseen
// each 20 ms (one that opens meanwhile included).
GuiTask<void> hideSheets(QWidget* window, TaskToken token, double seconds);

// The window's content with, for each sheet of its chain from the window
// outwards, a 25 % black veil over all, the sheet at its place and a 1 px
// white outline at 18 %: with two sheets the window is dimmed twice, the
// first sheet once. Null when the window has no content to draw.
QImage composite(QWidget* window);
// Writes `composite` as <dir>/<name>.png; nothing on failure.
void shot(QWidget* window, const QString& dir, const QString& name);

} // namespace PresetCapture
