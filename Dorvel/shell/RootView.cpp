/*
 * Switches the main window between the start screen and the working screen, and mirrors the
 * model's sheet as a dialog. Signals from the model and the offline control lead to updateScreen()
 * and presentSheet(), which read the model's state afresh. Screens are built on first need and
 * then kept in the stack. Sheet state flows both ways: a change in the model opens or closes the
 * dialog, and a finished dialog clears the model's sheet.
 */
#include "shell/RootView.h"

#include "feedback/FeedbackCore.h"
#include "model/UndoKeyMonitor.h"
#include "environment/AppHooks.h"
#include "environment/AssistantHandle.h"
#include "environment/OfflineControl.h"
#include "shell/PendingView.h"
#include "environment/TabKeys.h"
#include "look/Theme.h"
#include "shell/WorkingScreen.h"

#include <QDialog>
#include <QStackedLayout>

RootView::RootView(AppEnvironment& env, QWidget* parent)
    : QWidget(parent)
    , env_(env)
    , stack_(new QStackedLayout(this))
    , lastStatus_(env.model.status())
    , tracker_(this, [this] { updateScreen(); })
{
    setObjectName(QStringLiteral("RootView"));
    // The whole window is dark: the background under every edge, light text.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::bg);
    pal.setColor(QPalette::WindowText, Theme::text);
    setPalette(pal);

    MixerModel& m = env.model;
    connect(&m, &MixerModel::statusChanged, this, &RootView::statusChanged);
    connect(&m, &MixerModel::workspaceStartedChanged, this, &RootView::updateScreen);
    connect(&env.offline, &OfflineControl::changed, this, &RootView::updateScreen);
    connect(&m, &MixerModel::sheetChanged, this, &RootView::presentSheet);
    // The two side panels exclude each other.
    connect(&env.feedback, &FeedbackCore::visibleChanged, this, [this] {
        // Only the panel that became visible hides the other. The signal from that hiding finds
        // visible() false and stops there, so the two handlers cannot chase each other.
        if (env_.feedback.visible())
            env_.assistant.setVisible(false);
    });
    connect(&env.assistant, &AssistantHandle::visibleChanged, this, [this] {
        if (env_.assistant.visible())
            env_.feedback.setVisible(false);
    });
    // The signals report changes only, so the state the model is already in is applied once by
    // hand.
    updateScreen();
    presentSheet();
}

RootView::~RootView()
{
    // The sheet's parent is the window, not this view, so it would not go with the view by itself.
    if (sheet_)
        delete sheet_.data();
}

bool RootView::showingStartScreen() const
{
    // start_ stays set after the working screen takes over, so the pointer alone does not tell.
    return start_ && stack_->currentWidget() == start_;
}

void RootView::updateScreen()
{
    bool startup = false;
    {
        // Only needsStartup() runs inside the scope. What the screens read while they are built
        // below is not tracked and so does not trigger another update.
        ObservationScope scope(tracker_);
        startup = env_.model.needsStartup();
    }
    if (startup) {
        if (!start_) {
            const ShellViews& views = env_.hooks.views;
            start_ = views.startScreen ? views.startScreen(env_)
                                       : new PendingView(QStringLiteral("StartupWorkspace"), QSize(900, 600));
            stack_->addWidget(start_);
        }
        stack_->setCurrentWidget(start_);
        return;
    }
    if (!working_) {
        working_ = new WorkingScreen(env_, this);
        stack_->addWidget(working_);
    }
    stack_->setCurrentWidget(working_);
}

void RootView::statusChanged(MixerModel::Status status)
{
    using Status = MixerModel::Status;
    // Taken before lastStatus_ is overwritten, because off means two things. After connected or
    // lost it leads back to the choices; connecting followed by off, a failed attempt, leaves the
    // route on connection.
    const Status old = lastStatus_;
    lastStatus_ = status;
    MixerModel& m = env_.model;
    if (status == Status::connecting) {
        if (m.startupRoute() != StartupRoute::connection)
            m.setStartupRoute(StartupRoute::connection);
    } else if (status == Status::off && (old == Status::connected || old == Status::lost)) {
        if (m.startupRoute() != StartupRoute::choices)
            m.setStartupRoute(StartupRoute::choices);
    }
    updateScreen();
}

void RootView::presentSheet()
{
    using Sheet = MixerModel::Sheet;
    MixerModel& m = env_.model;
    const std::optional<Sheet> want = m.sheet();
    // Both halves count: if the dialog was deleted elsewhere, sheetKind_ may still match while
    // sheet_ is null, and the sheet is then built anew.
    if (sheet_ && sheetKind_ == want)
        return;
    if (sheet_) {
        // Replaced or cleared from elsewhere: close it without touching the
        // model's sheet again.
        QDialog* old = sheet_;
        // Must come before close(), which can emit finished: the handler below then sees that
        // sheet_ is not its dialog and leaves the model's new sheet alone.
        sheet_ = nullptr;
        old->close();
        old->deleteLater();
    }
    sheetKind_ = want;
    if (!want || !env_.hooks.views.sheet)
        return;
    QDialog* dialog = env_.hooks.views.sheet(env_, *want, window());
    if (!dialog)
        return;
    // The flag is passed along because setParent() would otherwise drop the window flags and embed
    // the dialog in the window as a plain child.
    if (dialog->parentWidget() != window())
        dialog->setParent(window(), Qt::Dialog);
    dialog->setWindowModality(Qt::WindowModal);
    sheet_ = dialog;
    const Sheet kind = *want;
    connect(dialog, &QDialog::finished, this, [this, dialog, kind] {
        if (sheet_ != dialog)
            return;
        sheet_ = nullptr;
        sheetKind_ = std::nullopt;
        dialog->deleteLater();
        // The model may already name another sheet, which must stay. sheet_ is null by now, so the
        // presentSheet() that setSheet() sets off finds nothing to close.
        if (env_.model.sheet() == kind)
            env_.model.setSheet(std::nullopt);
    });
    // The tool sheets need addresses that the full sync leaves out.
    if ((kind == Sheet::inOut || kind == Sheet::utility) && m.link() && m.services().toolAddresses) {
        const QStringList addresses = m.services().toolAddresses(m.profile());
        if (!addresses.isEmpty())
            m.link()->ask(addresses);
    }
    dialog->open();
}

void RootView::appeared()
{
    // Once per view: the key filters install once anyway, and connecting
    // again after a minimise or a window shown anew is not wanted.
    if (appeared_)
        return;
    appeared_ = true;
    MixerModel& m = env_.model;
    if (env_.hooks.installCopyPasteKeys)
        env_.hooks.installCopyPasteKeys(m);
    TabKeys::install(m);
    ManualUndoKeys::install(m);
    if (qEnvironmentVariableIsSet("DORVEL_SNAPSHOT"))
        return;
    const QString host = qEnvironmentVariable("DORVEL_TEST_HOST");
    if (env_.offline.port() == 0 && qEnvironmentVariableIsSet("DORVEL_TEST_HOST")
        && host.startsWith(QLatin1String("127.0.0.1:")) && m.status() == MixerModel::Status::off)
        m.connectTo(host, false);
}
