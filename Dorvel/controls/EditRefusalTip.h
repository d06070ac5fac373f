#pragma once

#include <functional>

class MixerModel;
class QString;
class QWidget;

// Says, at the control, why an edit does nothing: the link is lost, the
// console is being read, or a scene loads (MixerModel::editRefusal). An
// editor that would open, or a value that would move, is refused silently
// otherwise, and the user cannot tell a dead control from a lost link.
namespace EditRefusalTip {

// Shows the reason under the widget; false (nothing shown) when the
// console can take an edit now.
bool tell(QWidget* widget, const MixerModel& model);
// The same, said once the button's release has been handled: the pointer
// leaving the control at the end of a drag closes any tip shown before
// (a tip shown during the drag, or at the release itself).
void tellAfterRelease(QWidget* widget, const MixerModel& model);
// For a control that turns presses away while the console cannot take an
// edit (it stands disabled, and a disabled widget hears no click; a menu
// that does not open): a left button released on it says why all the
// same, as tell() does. `refuses` says when the control turns a press
// away; by default, while it is disabled. Lives as long as the widget.
void tellOnRefusedPress(QWidget* widget, MixerModel& model, std::function<bool()> refuses = {});
// Shows a refusal under the widget where a value was typed: why the text
// was not taken (Human::typed's message, in the screen's language). The
// value stays as it was.
void refuseTyped(QWidget* widget, const QString& reason);
// The refusal on screen, as it was given (unwrapped); empty when none.
QString shown();

} // namespace EditRefusalTip
