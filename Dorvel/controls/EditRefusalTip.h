#pragma once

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
// Shows a refusal under the widget where a value was typed: why the text
// was not taken (Human::typed's message, in the screen's language). The
// value stays as it was.
void refuseTyped(QWidget* widget, const QString& reason);
// The refusal on screen, as it was given (unwrapped); empty when none.
QString shown();

} // namespace EditRefusalTip
