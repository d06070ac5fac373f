#pragma once

#include "model/GuiTask.h"
#include "surface/XTouchPicturePart.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

class AIAssistant;
class FeedbackCore;
class MixerModel;
class QWidget;
class XTouchDeviceView;
struct AppEnvironment;

// The broadest audit: every page ("page-<i>-<title>"), every Setup tab the
// console family has ("setup-<tab>"), five sheets ("sheet-<raw>"), the
// settings view ("app-settings") and both side panels ("panel-feedback",
// "panel-ai") are shot; on the X-Touch tab each of the 66 controls of the
// device picture is clicked at its centre, where the picture must receive
// the click and pick that control, and three picks are shot
// ("xtouch-selected-<label>"). Report "smoke.json"; true when nothing
// failed and both click counts are 66.
namespace UISmoke {

// Every control of the picture, clicked once each.
constexpr int expectedClicks = 66;

// The first device picture in the tree under `view` (itself included),
// depth first in child order; none when there is none.
XTouchDeviceView* pointer(QWidget* view);

// Where a control's hot spot is centred on a picture of `picture` size.
QPointF centre(const XTouchPictureHit& hit, QSizeF picture);

// `app` gives the settings view its environment (without one the
// "app-settings" shot is listed but draws nothing); a panel is shot only
// when its object is given.
GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, FeedbackCore* feedback,
                  AIAssistant* assistant, AppEnvironment* app = nullptr, TaskToken token = TaskToken());

} // namespace UISmoke
