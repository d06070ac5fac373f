// The program: runs the application object. The one option, --demo[=MODEL],
// opens a demo at start (what `make run` does), the same demo the start
// screen's tiles open: the X Air one unless MODEL or DORVEL_DEMO_MODEL
// names another.
#include "shell/DorvelApp.h"

#include <QApplication>

#ifndef DORVEL_VERSION
#define DORVEL_VERSION "0"
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Dorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Dorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DORVEL_VERSION));
    // Ties the window to the installed menu entry (dorvel.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dorvel"));

    DorvelApp dorvel(AppWiring::hooks());
    return dorvel.run(QCoreApplication::arguments());
}
