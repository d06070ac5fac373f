#pragma once

#include "model/GuiTask.h"

#include <QString>

class MixerModel;
class QWidget;

// The strip row at three window sizes ("small" 1180 × 692, "laptop"
// 1280 × 772, "wide" 1710 × 1068): on the X32 family the bank must page a
// screen forward and back again, and at the widest the full bank must
// scroll to its end; the mixer page and the channel page (summary form)
// are shot at each size. On the X32 family six bank switches are then
// timed, each with the number of wheel catchers in the window. Headless:
// no control surface is involved. Report "interaction.json"; true when no
// failure was found (the timings pass or fail nothing).
namespace MixerInteractionAudit {

// The controls in the tree under `view` (itself included) that take the
// mouse wheel.
int catchers(const QWidget* view);

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token = TaskToken());

} // namespace MixerInteractionAudit
