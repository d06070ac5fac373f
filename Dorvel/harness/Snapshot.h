#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidgetList>

#include <functional>
#include <optional>
#include <vector>

class AIAssistant;
class FeedbackCore;
class HarnessEnv;
class MixerModel;
class QWidget;
struct AppEnvironment;

// The screenshot harness: a developer mode that only DORVEL_ variables
// start. With DORVEL_SNAPSHOT naming a folder and DORVEL_HOST a simulated
// console on loopback (or DORVEL_OFFLINE a state file), the program drives
// its own main window unseen, writes one PNG a shot into the folder and
// ends with an exit code. GUI thread only.
namespace Snapshot {

// The harness's entry, called once when the main window is first shown,
// after the model, feedback controller and assistant are wired. Without a
// harness variable it returns and changes nothing. The rack-art audit and
// a refused console end the process (by a queued exit: this runs before
// the event loop); a screenshot run starts the harness task and returns.
void startIfAsked(MixerModel& model, FeedbackCore* fb, AIAssistant* ai, AppEnvironment* app);
// The same over a given environment, ending the process through `exit`.
// True when the harness took the run (an exit is due or the task runs).
bool start(const HarnessEnv& env, MixerModel& model, FeedbackCore* fb, AIAssistant* ai, AppEnvironment* app,
           const std::function<void(int)>& exit);

// What a shot draws of a window: the central widget of a main window, else
// the window itself.
QWidget* content(QWidget* window);
// The part of a content of `size` a shot takes: the whole, or its top 56 %
// (`upperOnly`), in the content's coordinates; a content whose y axis grows
// upwards (`flipped` false) has its top at the far end.
QRectF shotRect(QSizeF size, bool upperOnly, bool flipped = true);
// Draws the window's content (whole or upper part) off screen and writes
// it as <directory>/<name>.png, replacing a file of that name, then lets
// the fader layout metrics write their companion file. Write errors are
// dropped; nothing at all when there is nothing to draw.
void shot(QWidget* window, const QString& directory, const QString& name, bool upperOnly = false);

// Gives the window's content `size` (whole points), lowering the content's
// minimum where it stands in the way.
void setContentSize(QWidget* window, QSizeF size);

// The window the harness drives: of the windows whose content is at least
// 1000 wide the widest, the first listed on equal widths. `widths` holds
// each window's content width (none: no content). None when none qualifies.
std::optional<size_t> pick(const std::vector<std::optional<double>>& widths);
// The same over windows.
QWidget* pickMain(const QWidgetList& windows);
// The sheet on a main window (its root view's, else a window-modal window
// hung on it) and, in order, each window-modal window hung on the one
// before (a confirmation over a sheet).
QWidgetList sheetChain(QWidget* main);
// The application's windows, in the order they were first shown (windows
// never shown last).
QWidgetList windowList();
// "(1600.0, 980.0)": a size as the harness prints it.
QString sizeText(QSizeF size);

} // namespace Snapshot
