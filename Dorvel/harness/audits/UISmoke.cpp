/*
 * Steps the window through its pages, Setup tabs and sheets, shooting each after a settling pause,
 * then shoots the settings view and the side panels in windows of their own. One Run object is
 * passed by reference through the helper coroutines and gathers shots, failures and two click
 * counters. Sheets are opened through the model and found again with Snapshot::sheetChain, and
 * each is closed before the next step. While the X-Touch tab is shown, photoCheck tests every hot
 * spot in two ways: Qt's hit test must land on the picture, and the pick must arrive in
 * XTouchSetupTab::smokeSelected.
 */
#include "harness/audits/UISmoke.h"

#include "assistant/panel/AIPanel.h"
#include "console/Strip.h"
#include "harness/Snapshot.h"
#include "harness/audits/AuditRun.h"
#include "model/MixerModel.h"
#include "model/Page.h"
#include "pages/feedback/FeedbackPanel.h"
#include "setup/SetupSheet.h"
#include "setup/SetupTab.h"
#include "shell/AppSettingsView.h"
#include "surface/XTouchDeviceView.h"
#include "surface/XTouchSetupTab.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

namespace UISmoke {

namespace {

// The pages' names in the shots, in page order; fixed English words.
const char* const pageTitles[] = { "Mixer", "Channel", "Input", "Gate", "EQ", "Comp", "Sends", "Main", "FX", "Meter" };

constexpr double settle = 0.35;

struct Target {
    XTouchPicturePart part;
    const char* label;
};

const Target targets[] = {
    { XTouchPicturePart::button(24), "bottom-1" },
    { XTouchPicturePart::knob(0), "knob-1" },
    { XTouchPicturePart::knob(15), "knob-16" },
};

const MixerModel::Sheet sheets[] = { MixerModel::Sheet::inOut, MixerModel::Sheet::utility, MixerModel::Sheet::scenes,
                                     MixerModel::Sheet::presets, MixerModel::Sheet::library };

// Lives in the frame of run(), which awaits each helper before going on, so the references the
// helpers hold stay valid across their pauses.
struct Run {
    QString directory;
    QStringList screenshots;
    QStringList failures;
    // Hot spots whose centre Qt's hit test assigned to the picture or to a widget inside it.
    int nativePointerHits = 0;
    // Hot spots whose pick was found in XTouchSetupTab::smokeSelected afterwards.
    int photoSelections = 0;

    void shot(QWidget* window, const QString& name) { AuditRun::shot(window, directory, name, &screenshots); }
};

// A click's receiver as the failure text names it.
QString describe(const QWidget* view)
{
    if (!view)
        return QStringLiteral("nil");
    QString text = QLatin1String(view->metaObject()->className());
    if (!view->objectName().isEmpty())
        text += QLatin1Char('#') + view->objectName();
    // Written in hexadecimal, so an object named "photo" at address 6699 reads as its class name
    // followed by #photo(0x1a2b).
    return text + QStringLiteral("(0x%1)").arg(quintptr(view), 0, 16);
}

// What a click on the picture does: the picture's own pick, whatever its
// owner made of it (a picture nobody listens to picks nothing).
void pick(XTouchDeviceView* picture, const XTouchPicturePart& part)
{
    if (picture && picture->select())
        picture->select()(part);
}

// The 66 clicks and the three shown picks, on the sheet while its X-Touch
// tab is shown. The clicks are direct calls, not synthesised mouse events.
GuiTask<void> photoCheck(Run& run, QWidget* sheet, TaskToken token)
{
    QPointer<XTouchDeviceView> picture = pointer(sheet);
    if (!sheet || !picture) {
        run.failures << QStringLiteral("사진 클릭 NSView 없음"); // not translated
        co_return;
    }
    // The sheet can be destroyed during any of the pauses below; the guarded pointers then turn
    // null instead of dangling.
    const QPointer<QWidget> content = sheet;
    for (const XTouchPictureHit& hit : XTouchPictureHit::all()) {
        // Breaking off adds no failure text, but the counters stay short of expectedClicks, and
        // that makes run() return false.
        if (!picture || !content)
            co_return;
        // Read anew for each spot, because a layout during the pause may have resized the picture.
        const QSizeF size = picture->pictureSize();
        const QPointF c = centre(hit, size);
        // The window's own hit test: the deepest widget under the point.
        const QPoint at = picture->mapTo(content.data(), c.toPoint());
        // childAt() returns null both outside the sheet and over its bare background. The rect
        // test tells the two apart: over the background the sheet itself is the receiver, outside
        // it there is none.
        QWidget* receiver = content->rect().contains(at) ? content->childAt(at) : nullptr;
        if (!receiver && content->rect().contains(at))
            receiver = content;
        // This result does not decide whether the pick below is made: a picture covered by another
        // widget fails here and can still pass the selection check.
        if (receiver && (receiver == picture || picture->isAncestorOf(receiver)))
            ++run.nativePointerHits;
        else
            run.failures << QStringLiteral("클릭 수신 뷰 불일치: ") + hit.part.title() + QStringLiteral(" / ") // not translated
                    + describe(receiver);
        // The centre is turned back into a part by partAt() instead of using hit.part directly, so
        // a spot that resolves to a different control shows up in the comparison below.
        if (QRectF(QPointF(0, 0), size).contains(c)) {
            if (const std::optional<XTouchPicturePart> part = XTouchPictureHit::partAt(c, size))
                pick(picture, *part);
        }
        // Gives the event loop a turn before smokeSelected is read. If a pick gets lost, the value
        // from an earlier pick is still there and is compared with this part.
        co_await pause(token, 0.015);
        if (XTouchSetupTab::smokeSelected == hit.part)
            ++run.photoSelections;
        else
            run.failures << QStringLiteral("사진 선택 전달 실패: ") + hit.part.title(); // not translated
    }
    for (const Target& target : targets) {
        const auto& all = XTouchPictureHit::all();
        const auto hit =
            std::find_if(all.begin(), all.end(), [&](const XTouchPictureHit& h) { return h.part == target.part; });
        // A target without a hot spot is passed over: it yields neither a shot nor a failure.
        if (hit == all.end() || !picture)
            continue;
        const QSizeF size = picture->pictureSize();
        if (const std::optional<XTouchPicturePart> part = XTouchPictureHit::partAt(centre(*hit, size), size))
            pick(picture, *part);
        co_await pause(token, settle);
        if (content)
            run.shot(content, QStringLiteral("xtouch-selected-") + QLatin1String(target.label));
    }
}

// Shoots a view in a window of its own, never seen.
GuiTask<void> ownWindow(Run& run, QWidget* view, QSize size, QString name, TaskToken token)
{
    // The unique_ptr keeps the window until this coroutine ends; the guarded pointer covers the
    // case that the window is destroyed during the pause. The name is listed in either case.
    std::unique_ptr<QWidget> window = AuditRun::offscreenWindow(view, size);
    QPointer<QWidget> shown = window.get();
    co_await pause(token, settle);
    if (shown)
        run.shot(shown, name);
    else
        run.screenshots << name;
}

} // namespace

XTouchDeviceView* pointer(QWidget* view)
{
    if (!view)
        return nullptr;
    if (auto* picture = qobject_cast<XTouchDeviceView*>(view))
        return picture;
    for (QObject* child : view->children()) {
        // Only widgets can be or contain the picture, and the cast below needs a widget.
        if (!child->isWidgetType())
            continue;
        if (XTouchDeviceView* found = pointer(static_cast<QWidget*>(child)))
            return found;
    }
    return nullptr;
}

QPointF centre(const XTouchPictureHit& hit, QSizeF picture)
{
    // Both hit.x and hit.y are scaled by the width: they are positions on a square of side W, of
    // which the picture shows the middle band. For a picture of 1000 x 600, (0.5, 0.5) gives (500,
    // 500 - 200) = (500, 300), the middle, while y = 0.2 falls on the top edge and y = 0.8 on the
    // bottom edge.
    const double W = picture.width();
    return { hit.x * W, hit.y * W - (W - picture.height()) / 2 };
}

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, FeedbackCore* feedback,
                  AIAssistant* assistant, AppEnvironment* app, TaskToken token)
{
    // Leaves before anything is changed or written, so a refused run produces no report.
    if (!AuditRun::onLoopback(model))
        co_return false;
    Run run;
    run.directory = directory;

    const std::vector<Page>& pages = Pages::all();
    // The index pairs each page with its entry in pageTitles, so that table must match
    // Pages::all() in both order and length; a page added there needs a title here.
    for (size_t i = 0; i < pages.size(); ++i) {
        model.setSelected(Strip::ch(1));
        model.setPage(pages[i]);
        co_await pause(token, settle);
        run.shot(window, QStringLiteral("page-%1-").arg(i) + QLatin1String(pageTitles[i]));
    }

    const QList<SetupTab> tabs = SetupTabs::captureTabs(model.profile());
    for (const SetupTab tab : tabs) {
        // The wanted tab is put in place before the sheet is opened. It is shared state, which is
        // why it is reset after the last tab.
        SetupSheet::captureTab() = tab;
        model.setSheet(MixerModel::Sheet::setup);
        co_await pause(token, settle);
        const QWidgetList chain = Snapshot::sheetChain(window);
        if (!chain.isEmpty()) {
            QPointer<QWidget> sheet = chain.front();
            // At opacity 0 the sheet is not seen on the desktop, yet to Qt it remains a shown
            // window that is laid out and can be hit-tested.
            sheet->setWindowOpacity(0);
            QString id = SetupTabs::rawValue(tab);
            // A slash would act as a folder separator in the file name, so a raw value "a/b"
            // becomes "a-b".
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            run.shot(sheet, QStringLiteral("setup-") + id);
            if (tab == SetupTab::xtouch)
                co_await photoCheck(run, sheet, token);
        } else {
            run.failures << QStringLiteral("Setup 시트 없음: ") + SetupTabs::rawValue(tab); // not translated
        }
        // Closed before the next round, so that the next lookup of the sheet chain does not find
        // this sheet again.
        model.setSheet(std::nullopt);
        co_await pause(token, settle);
    }
    SetupSheet::captureTab().reset();

    for (const MixerModel::Sheet kind : sheets) {
        model.setSheet(kind);
        co_await pause(token, settle);
        const QWidgetList chain = Snapshot::sheetChain(window);
        if (!chain.isEmpty()) {
            chain.front()->setWindowOpacity(0);
            run.shot(chain.front(), QStringLiteral("sheet-") + MixerModel::sheetRaw(kind));
        } else {
            run.failures << QStringLiteral("시트 없음: ") + MixerModel::sheetRaw(kind); // not translated
        }
        model.setSheet(std::nullopt);
        co_await pause(token, settle);
    }

    if (app)
        co_await ownWindow(run, new AppSettingsView(*app, model.settings()), QSize(480, 760),
                           QStringLiteral("app-settings"), token);
    else
        run.screenshots << QStringLiteral("app-settings");
    if (feedback)
        co_await ownWindow(run, new FeedbackPanel(model, *feedback), QSize(380, 760), QStringLiteral("panel-feedback"),
                           token);
    if (assistant)
        co_await ownWindow(run, new AIPanel(*assistant, model, AIPanel::Options {}), QSize(380, 760),
                           QStringLiteral("panel-ai"), token);

    // The counters are needed beside the failure list: when photoCheck breaks off, or when the
    // X-Touch tab is not among the captured tabs, the list can be empty while the counts are below
    // 66.
    const bool ok = run.failures.isEmpty() && run.photoSelections == expectedClicks
        && run.nativePointerHits == expectedClicks;
    AuditRun::writeReport(directory, QStringLiteral("smoke.json"),
                          QJsonObject {
                              { QStringLiteral("connection"), QStringLiteral("loopback fake mixer") },
                              { QStringLiteral("failures"), QJsonArray::fromStringList(run.failures) },
                              { QStringLiteral("model"), model.profile().model },
                              { QStringLiteral("nativePointerHits"), run.nativePointerHits },
                              { QStringLiteral("ok"), ok },
                              { QStringLiteral("photoSelections"), run.photoSelections },
                              { QStringLiteral("screenshots"), QJsonArray::fromStringList(run.screenshots) },
                          });
    co_return ok;
}

} // namespace UISmoke
