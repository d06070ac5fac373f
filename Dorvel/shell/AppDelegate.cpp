/*
 * Lets a quit pass through two gates in order: the question about unsaved offline work, which can
 * stop it, and the donation prompt, which cannot. The prompt, the browser and the tests behind
 * them are replaceable function members, each checked for being set before it is called.
 */
#include "shell/AppDelegate.h"

#include "model/MixerModel.h"
#include "environment/AssistantHandle.h"
#include "environment/AutomatedRun.h"
#include "shell/DorvelSupport.h"
#include "environment/OfflineControl.h"

#include <QDesktopServices>

QPointer<MixerModel> AppDelegate::model;
QPointer<AssistantHandle> AppDelegate::ai;

AppDelegate::AppDelegate(OfflineControl& offline, QObject* parent)
    : QObject(parent)
    , prompt([] {
        QuitSupportPrompt::Alert alert = QuitSupportPrompt::makeAlert();
        return QuitSupportPrompt::run(alert);
    })
    , openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
    , automated(&AutomatedRun::active)
    , supportUrl(&DorvelSupport::url)
    , offline_(offline)
{
}

bool AppDelegate::shouldTerminate(bool offerSupport)
{
    MixerModel* m = model.data();
    if (!m)
        return true;

    // Unsaved offline changes: keep them (and stay) unless the user agrees.
    const bool offlineClear = offline_.demo() || offline_.port() == 0 || offline_.confirmDiscard(*m);
    if (!offlineClear)
        return false;

    const std::optional<QUrl> page = supportUrl ? supportUrl() : std::nullopt;
    // The chain stops at the first false, so with offerSupport false not even the automated-run
    // test is called. prompt comes last and is only checked for being set here, not shown.
    const bool ask = offerSupport && !(automated && automated()) && supportPrompt && supportPrompt->usedWorkspace && page
        && !supportPrompt->suppressed() && prompt;
    if (ask) {
        const QuitSupportPrompt::Answer answer = prompt();
        if (answer.suppress)
            supportPrompt->suppress();
        // A browser that does not open is not reported; the quit goes on.
        if (answer.openPage && openUrl)
            openUrl(*page);
    }
    return true;
}

void AppDelegate::willTerminate()
{
    if (ai)
        ai->shutdown();
}
