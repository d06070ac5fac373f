/*
 * Captures the start card, the settings and the preset sheet while the account moves from signed
 * out through linking to signed in. runIfAsked() starts run() as a coroutine, which reports its
 * exit code through the callback; the return value only says that a run was asked for. The order
 * in run() matters: the signed-out shots must precede startLink(), since the steps work on one
 * shared account.
 */
#include "harness/AccountSnapshot.h"

#include "harness/HarnessEnv.h"
#include "harness/Snapshot.h"
#include "account/OmbrettAccount.h"
#include "environment/AppHooks.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "presets/PresetSheet.h"
#include "shell/AppSettingsView.h"
#include "start/StartCard.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>

#include <cstdio>
#include <memory>

namespace AccountSnapshot {

namespace {

void printLine(const QString& line)
{
    // Flushed per line, since output to a pipe or file is otherwise held back in a buffer.
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// One view, fresh, at exactly `size` on the theme's background, drawn
// unseen after it settled.
GuiTask<void> shot(const QString& dir, const QString& name, QSize size, QWidget* view, TaskToken token)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setWindowOpacity(0);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Theme::bg);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    auto* layout = new QGridLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view->setFixedSize(size);
    // The layout makes the window the view's parent, so the view is deleted with the window and a
    // caller passes a new one each time.
    layout->addWidget(view, 0, 0, Qt::AlignCenter);
    window->setFixedSize(size);
    window->show();
    co_await pause(token, 0.9);
    Snapshot::shot(window.get(), dir, name);
    window->hide();
}

// Waits, each 50 ms, until `done` holds or `seconds` passed.
GuiTask<void> waitFor(const std::function<bool()>& done, double seconds, TaskToken token)
{
    // Counts the pauses, not the clock: 5 seconds is about 100 rounds. Reaching the limit looks
    // the same to the caller as success. `done` is a reference, so the task must be awaited in the
    // expression that creates it.
    for (double waited = 0; !done() && waited < seconds; waited += 0.05)
        co_await pause(token, 0.05);
}

QString yes(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

GuiTask<int> run(MixerModel& model, AppEnvironment& app, QString dir, TaskToken token)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        window->setWindowOpacity(0);
    OmbrettAccount& account = OmbrettAccount::shared();
    if (!account.available()) {
        printLine(L10n::text(QStringLiteral("DORVEL_ACCOUNT_BASE=http://127.0.0.1:<포트> (가짜 옴브렛 서버) 필요")));
        co_return 3;
    }
    const QSize card(640, 470);
    const QSize settings(480, 640);
    const QSize presets(1100, 700);
    auto startCard = [&model] { return new StartCard(model, [] {}); };
    auto settingsView = [&app, &model] { return new AppSettingsView(app, model.settings()); };
    auto presetSheet = [&model] { return new PresetSheet(model); };

    co_await shot(dir, QStringLiteral("account-start-prompt"), card, startCard(), token);
    co_await shot(dir, QStringLiteral("account-settings-out"), settings, settingsView(), token);
    co_await shot(dir, QStringLiteral("account-presets-out"), presets, presetSheet(), token);

    account.startLink();
    co_await waitFor([&account] { return account.linkCode().has_value(); }, 5, token);
    co_await shot(dir, QStringLiteral("account-start-linking"), card, startCard(), token);
    // Waits for the packs as well, so the preset shot can show them. After about 20 seconds the
    // run goes on regardless, and the printed line tells whether sign-in happened.
    co_await waitFor([&account] { return account.signedIn() && account.packsLoadedAt().has_value(); }, 20, token);
    printLine(L10n::text(QStringLiteral("[계정 캡처] 로그인: {0} · {1} · 팩 {2}"), yes(account.signedIn()),
                         account.displayName().value_or(QStringLiteral("-")), int(account.myPacks().size())));

    co_await shot(dir, QStringLiteral("account-start-linked"), card, startCard(), token);
    co_await shot(dir, QStringLiteral("account-settings-linked"), settings, settingsView(), token);
    co_await shot(dir, QStringLiteral("account-presets-linked"), presets, presetSheet(), token);

    co_await account.signOut();
    printLine(L10n::text(QStringLiteral("[계정 캡처] 로그아웃: {0}"), yes(!account.signedIn())));
    co_return 0;
}

} // namespace

bool runIfAsked(const HarnessEnv& env, MixerModel& model, AppEnvironment* app, const std::function<void(int)>& exit)
{
    if (!app || !env.has("DORVEL_SNAPSHOT") || !env.has("DORVEL_ACCOUNT_SHOTS"))
        return false;
    const QString dir = env.text("DORVEL_SNAPSHOT");
    QDir().mkpath(dir);
    // `exit` is copied because the reference may end with this call while the task runs on.
    startTask(run(model, *app, dir, TaskToken()), [exit](int code) { exit(code); });
    return true;
}

} // namespace AccountSnapshot
