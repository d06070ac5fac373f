/*
 * Plays through channel views, a custom bank, a fader edit with its undo, saved workspaces and the
 * X-Touch context, and shoots each result. The main window serves the first three; the last two
 * build widgets of their own in off-screen windows, inside scopes that fix the order of their
 * destruction. Every step sets the model, pauses, then shoots. The result rests on the two undo
 * states alone, and the shots are only listed in the report.
 */
#include "harness/audits/WorkflowAudit.h"

#include "console/Strip.h"
#include "controls/ControlDefaults.h"
#include "harness/Snapshot.h"
#include "harness/audits/AuditRun.h"
#include "model/ManualEditLog.h"
#include "model/MixerModel.h"
#include "model/ViewChoices.h"
#include "surface/MixerSurfaceHost.h"
#include "surface/XTouchContext.h"
#include "surface/XTouchContextBadge.h"
#include "surface/XTouchSurface.h"
#include "workspace/DorWorkspace.h"
#include "workspace/WorkspaceSetupTab.h"
#include "workspace/WorkspaceStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QUuid>
#include <QVBoxLayout>

namespace WorkflowAudit {

namespace {

struct Size {
    const char* label;
    int width;
    int height;
};

constexpr Size sizes[] = { { "small", 1180, 692 }, { "laptop", 1280, 772 }, { "large", 1600, 980 } };

constexpr ChannelPresentation forms[] = { ChannelPresentation::automatic, ChannelPresentation::summary,
                                          ChannelPresentation::detail };

constexpr double settle = 0.4;

void showPage(MixerModel& model, Page page)
{
    // Setting the page is skipped when it is already showing, so the loops can call this freely.
    if (model.page() != page)
        model.setPage(page);
}

void channelSetup(MixerModel& model, ChannelPresentation form)
{
    showPage(model, Page::channel);
    model.setSelected(Strip::ch(1));
    model.viewChoices().setChannelPresentation(form);
}

// A view padded on the theme's background, in a window of its own.
std::unique_ptr<QWidget> padded(QWidget* view, int margin, QSize size)
{
    // The layout makes the frame the parent of the view, so the view is destroyed along with the
    // frame.
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(view);
    return AuditRun::offscreenWindow(frame, size);
}

} // namespace

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token)
{
    // Comes before the first change to the model, because the steps below write a fader value and
    // alter the bank.
    if (!AuditRun::onLoopback(model))
        co_return false;
    QStringList shots;

    for (const Size& size : sizes) {
        const QString label = QLatin1String(size.label);
        Snapshot::setContentSize(window, QSizeF(size.width, size.height));
        for (const ChannelPresentation form : forms) {
            channelSetup(model, form);
            co_await pause(token, settle);
            AuditRun::shot(window, directory, label + QStringLiteral("-channel-") + channelPresentationRaw(form),
                           &shots);
        }
        // Deliberately out of numerical order and with a bus between the channels, so a row sorted
        // by number or by kind would be visible in the shot.
        model.setWorkspaceChannels({ Strip::ch(4), Strip::ch(1), Strip::bus(2), Strip::ch(8), Strip::ch(3) });
        model.setWorkspaceBank(true);
        showPage(model, Page::mixer);
        co_await pause(token, settle);
        AuditRun::shot(window, directory, label + QStringLiteral("-custom-bank"), &shots);
        // Switched off again so that the next size starts without the custom bank.
        model.setWorkspaceBank(false);
    }

    // One hand edit of channel 1's fader and its undo. A fader already at
    // 0.5 would make the write a no-op with nothing to undo: move it to 0.6
    // then.
    showPage(model, Page::channel);
    model.viewChoices().setChannelPresentation(ChannelPresentation::summary);
    Snapshot::setContentSize(window, QSizeF(1280, 772));
    const QString fader = Strip::ch(1).base() + QStringLiteral("/mix/fader");
    const ParamBox::Value& before = model.box(fader).peek();
    // Worked out before the write, since `before` refers to the box's value and may no longer show
    // the old one afterwards. The exact comparison holds because 0.5 has an exact float form. A
    // fader at 0.75, or one without a value yet, is moved to 0.5; one at 0.5 is moved to 0.6.
    const bool atHalf = before && before->asFloat() == 0.5f;
    model.manualWrite(fader, OSC::Arg::f(atHalf ? 0.6f : 0.5f));
    // Two pauses, 0.8 in all, give the edit log time to reach its ready state before it is read.
    co_await pause(token, settle);
    co_await pause(token, settle);
    AuditRun::shot(window, directory, QStringLiteral("undo-ready"), &shots);
    // Must be read before undo() is called, which moves the log on from this state.
    const bool undoReady = model.manualEdits().state() == ManualEditLog::State::ready;
    model.manualEdits().undo();
    co_await pause(token, settle);
    co_await pause(token, settle);
    AuditRun::shot(window, directory, QStringLiteral("undo-restored"), &shots);
    const bool undoRestored = model.manualEdits().state() == ManualEditLog::State::undone;

    // Two sample workspaces in a throw-away store.
    const QString storeFile = QDir(QDir::tempPath())
                                  .filePath(QStringLiteral("Dorvel.workflow-audit.")
                                            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                            + QStringLiteral(".ini"));
    {
        // The settings object lives only in this scope. QSettings writes pending changes when it
        // is destroyed, so the file may be removed only after the closing brace; removed earlier,
        // it could be written again.
        QSettings defaults(storeFile, QSettings::IniFormat);
        WorkspaceStore store(&defaults);
        for (const QString& name : { QStringLiteral("기업행사 · 리허설"), QStringLiteral("공연 · 보컬 중심") }) // not translated
            store.save(DorWorkspace::capture(name, model, nullptr, nullptr, ControlDefaults::shared()));
        WorkspaceSetupTab::Options options;
        // The tab works on the temporary store, which is declared before the window and therefore
        // outlives it.
        options.store = &store;
        options.controller = nullptr;
        std::unique_ptr<QWidget> shown = padded(new WorkspaceSetupTab(model, options), 20, QSize(1040, 560));
        QPointer<QWidget> guard = shown.get();
        co_await pause(token, settle);
        AuditRun::shot(guard, directory, QStringLiteral("workspace-saved"), &shots);
        // The tab goes first, so no widget is still using the store when its settings are cleared.
        shown.reset();
        defaults.clear();
        defaults.sync();
    }
    // clear() and sync() empty the file but do not delete it.
    QFile::remove(storeFile);

    {
        // Only direct children of the model are searched. A host already there is reused, and a
        // new one is made only when none is found.
        auto* existing = model.findChild<MixerSurfaceHost*>(QString(), Qt::FindDirectChildrenOnly);
        XTouchSurface surface(existing ? static_cast<QObject*>(existing) : new MixerSurfaceHost(model));
        // Taken once and given to both widgets, so the badge and the details describe the same
        // moment.
        const XTouchContext context = XTouchContext::current(model, surface);
        auto* column = new QWidget;
        auto* stack = new QVBoxLayout(column);
        stack->setSpacing(14);
        stack->addWidget(new XTouchContextBadge(context), 0, Qt::AlignHCenter);
        stack->addWidget(new XTouchContextDetails(context), 0, Qt::AlignHCenter);
        // The stretch takes up the spare height and keeps both widgets at the top of the column.
        stack->addStretch(1);
        std::unique_ptr<QWidget> shown = padded(column, 16, QSize(370, 480));
        QPointer<QWidget> guard = shown.get();
        co_await pause(token, settle);
        AuditRun::shot(guard, directory, QStringLiteral("xtouch-context"), &shots);
    }

    const bool ok = undoReady && undoRestored;
    AuditRun::writeReport(directory, QStringLiteral("workflow.json"),
                          QJsonObject {
                              { QStringLiteral("loopbackOnly"), true },
                              { QStringLiteral("model"), model.profile().model },
                              { QStringLiteral("ok"), ok },
                              { QStringLiteral("screenshots"), QJsonArray::fromStringList(shots) },
                              { QStringLiteral("undoReady"), undoReady },
                              { QStringLiteral("undoRestored"), undoRestored },
                          });
    co_return ok;
}

} // namespace WorkflowAudit
