// The program: runs the application object. The one option, --demo[=MODEL],
// opens a demo at start (what `make run` does), the same demo the start
// screen's tiles open: the X Air one unless MODEL or DORVEL_DEMO_MODEL
// names another.
#include "harness/Snapshot.h"
#include "shell/DorvelApp.h"
#include "shell/QuitSignals.h"
#include "runtime/LogText.h"

#include <QApplication>

#ifndef DORVEL_VERSION
#define DORVEL_VERSION "0"
#endif

int main(int argc, char** argv)
{
    // Tools' error output and other outside text reach the log: terminal
    // codes in it are written visibly, never obeyed.
    LogText::install();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Dorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Dorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DORVEL_VERSION));
    // Ties the window to the installed menu entry (dorvel.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dorvel"));

    AppHooks hooks = AppWiring::hooks();
    // The screenshot harness drives the shell's own views, so it is wired
    // here, above the shell.
    hooks.startSnapshot = [](MixerModel& model, FeedbackCore& fb, AIAssistant& ai, AppEnvironment& env) {
        Snapshot::startIfAsked(model, &fb, &ai, &env);
    };
    DorvelApp dorvel(std::move(hooks));
    // Ctrl+C in the terminal, a logout or a closed terminal quits as the
    // Quit command does; a second signal while that quit asks about unsaved
    // changes ends the program at once, and one after the user kept it
    // running asks again. A signal while the Quit command's own question is
    // open answers it as Discard.
    const QuitSignals quitSignals([&dorvel](int) { return dorvel.quitOnSignal(); });
    return dorvel.run(QCoreApplication::arguments());
}
