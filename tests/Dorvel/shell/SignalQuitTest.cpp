// The program's quit on a signal, as main() wires it: the question about
// unsaved offline changes, a quit the user refuses, and the X-Touch left
// dark once the program really quits.
#include "Patience.h"

#include "ShellFakes.h"

#include "Dorvel/surface/FakeMidiBackend.h"

#include "model/MixerModel.h"
#include "shell/DorvelApp.h"
#include "shell/QuitSignals.h"
#include "shell/QuitSupportPrompt.h"
#include "surface/XTouchController.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

bool systemsNow(int signal)
{
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

// Hooks whose offline session is a fake the test answers for; `offline`
// names it once the application made it.
AppHooks withOffline(FakeOffline*& offline)
{
    AppHooks hooks;
    hooks.makeOffline = [&offline](MixerModel&) -> std::unique_ptr<OfflineControl> {
        auto session = std::make_unique<FakeOffline>();
        offline = session.get();
        return session;
    };
    return hooks;
}

bool contains(const MIDIBytes& bytes, const MIDIBytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// SIGINT with an unsaved offline change: the question comes, the user keeps
// the change (Cancel), and the program runs on with its surface lit. A
// SIGTERM later (a logout) asks again instead of ending the process; agreed
// to, the program quits through its event loop and puts the surface dark.
TEST(SignalQuit, ASignalAfterACancelledQuestionAsksAgainAndTheQuitPutsTheSurfaceDark)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    QuitSupportPrompt::shared().usedWorkspace = false;

    FakeMidiBackend::State midi;
    const MidiEndpoint xtouch = virtualPort(QStringLiteral("X-TOUCH COMPACT"));
    midi.sources = { xtouch };
    midi.destinations = { xtouch };
    XTouchController::Options options;
    options.settings = &settings;
    options.backend = std::make_unique<FakeMidiBackend>(&midi);
    options.testRun = false;
    options.timers = false;
    XTouchController surface(std::move(options));

    FakeOffline* offline = nullptr;
    AppHooks hooks = withOffline(offline);
    hooks.attachXTouch = [&surface](MixerModel& model) { surface.attach(model); };
    DorvelApp app(std::move(hooks), &settings);
    ASSERT_TRUE(offline);
    offline->sessionPort = 4000; // an open document with a change
    offline->agree = false;
    const QuitSignals signalsQuit([&app](int) { return app.quitOnSignal(); });
    ASSERT_TRUE(signalsQuit.installed());
    // The test's timers go with it: one left over would end a later test's
    // loop, or send it a signal, when tests share a process.
    QObject scope;

    // Assign pan lit in pan mode; sent 0 only when the surface goes dark.
    const MIDIBytes dark { 0x90, MCU::assignPan, 0x00 };
    std::vector<bool> secondSignalEnds;
    bool darkBeforeTheQuit = false;
    offline->whileAsking = [&] {
        secondSignalEnds.push_back(systemsNow(SIGTERM) && systemsNow(SIGINT) && systemsNow(SIGHUP));
        if (offline->asked == 1) {
            // Cancel; a while later the session ends.
            QTimer::singleShot(100, &scope, [] {
                if (systemsNow(SIGTERM)) {
                    ADD_FAILURE() << "after Cancel a SIGTERM would end the program";
                    QCoreApplication::exit(2);
                    return;
                }
                std::raise(SIGTERM);
            });
            return;
        }
        darkBeforeTheQuit = contains(midi.take(), dark);
        offline->agree = true;
    };
    QTimer::singleShot(0, &scope, [&] {
        ASSERT_TRUE(surface.feedbackTimerActive()) << "the surface is not driven";
        midi.take();
        std::raise(SIGINT);
    });
    QTimer::singleShot(remainingMs(), &scope, [] {
        ADD_FAILURE() << "no quit";
        QCoreApplication::exit(3);
    });

    EXPECT_EQ(app.run({ QStringLiteral("Dorvel") }), 0);
    EXPECT_EQ(offline->asked, 2);
    EXPECT_EQ(secondSignalEnds, (std::vector<bool> { true, true })) << "a second signal while asking ends at once";
    EXPECT_FALSE(darkBeforeTheQuit);
    EXPECT_TRUE(contains(midi.take(), dark)) << "the surface was left lit";
    EXPECT_TRUE(systemsNow(SIGTERM));
}

// The Quit command as Ctrl+Q gives it, once the windows are up.
void pressCtrlQ()
{
    QAction* quit = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QAction* a : w->findChildren<QAction*>(QStringLiteral("app.quit"))) {
            if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Q")))
                quit = a;
        }
    }
    ASSERT_TRUE(quit) << "no Quit command on Ctrl+Q";
    quit->trigger();
}

// Ctrl+Q opens the question about unsaved offline changes; a SIGTERM while
// it is open (a logout) answers it as Discard does: the box closes with
// nothing chosen, no second question comes, and the program leaves through
// its loop within a second, the surface put dark and the AI tools ended on
// the way (both hang on the loop's last signal). A signal after that is
// the system's.
TEST(SignalQuit, ASignalWhileTheQuitCommandAsksAnswersItAsDiscard)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    QuitSupportPrompt::shared().usedWorkspace = false;

    FakeMidiBackend::State midi;
    const MidiEndpoint xtouch = virtualPort(QStringLiteral("X-TOUCH COMPACT"));
    midi.sources = { xtouch };
    midi.destinations = { xtouch };
    XTouchController::Options options;
    options.settings = &settings;
    options.backend = std::make_unique<FakeMidiBackend>(&midi);
    options.testRun = false;
    options.timers = false;
    XTouchController surface(std::move(options));

    FakeOffline* offline = nullptr;
    AppHooks hooks = withOffline(offline);
    hooks.attachXTouch = [&surface](MixerModel& model) { surface.attach(model); };
    DorvelApp app(std::move(hooks), &settings);
    ASSERT_TRUE(offline);
    offline->sessionPort = 4000; // an open document with a change
    offline->agree = false;
    const QuitSignals signalsQuit([&app](int) { return app.quitOnSignal(); });
    ASSERT_TRUE(signalsQuit.installed());
    QObject scope;

    const MIDIBytes dark { 0x90, MCU::assignPan, 0x00 };
    bool quitThroughLoop = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &scope, [&] { quitThroughLoop = true; });
    bool closedUnanswered = false;
    bool litWhileAsking = false;
    offline->whileAsking = [&] {
        // The question is a modal box of its own, as the real one is.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("unsaved"), QStringLiteral("changes"));
        QPushButton* drop = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
        box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QTimer::singleShot(50, &box, [&] {
            litWhileAsking = !contains(midi.take(), dark) && !systemsNow(SIGTERM);
            std::raise(SIGTERM);
        });
        box.exec();
        closedUnanswered = box.clickedButton() != drop;
    };
    QTimer::singleShot(0, &scope, [&] {
        ASSERT_TRUE(surface.feedbackTimerActive()) << "the surface is not driven";
        midi.take();
        pressCtrlQ();
    });
    QTimer::singleShot(remainingMs(), &scope, [] {
        ADD_FAILURE() << "no quit";
        QCoreApplication::exit(3);
    });

    EXPECT_EQ(app.run({ QStringLiteral("Dorvel") }), 0);
    EXPECT_EQ(offline->asked, 1) << "one question";
    EXPECT_TRUE(litWhileAsking) << "the signals were the system's while the question was open";
    EXPECT_TRUE(closedUnanswered);
    EXPECT_TRUE(quitThroughLoop) << "the program did not quit through its loop";
    EXPECT_TRUE(contains(midi.take(), dark)) << "the surface was left lit";
    EXPECT_TRUE(systemsNow(SIGTERM) && systemsNow(SIGINT) && systemsNow(SIGHUP)) << "a further signal is not the system's";
}

} // namespace
