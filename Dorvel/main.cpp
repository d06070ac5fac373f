// The program: runs the application object. The one option, --demo[=MODEL],
// opens a demo at start (what `make run` does), the same demo the start
// screen's tiles open: the X Air one unless MODEL or DORVEL_DEMO_MODEL
// names another.
#include "model/MixerModel.h"
#include "shell/DorvelApp.h"
#include "environment/OfflineControl.h"

#include <QApplication>

#include <optional>

#ifndef DORVEL_VERSION
#define DORVEL_VERSION "0"
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Dorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Dorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DORVEL_VERSION));

    std::optional<std::optional<QString>> demo;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--demo"))
            demo = qEnvironmentVariableIsEmpty("DORVEL_DEMO_MODEL")
                ? QStringLiteral("XR18")
                : qEnvironmentVariable("DORVEL_DEMO_MODEL").toUpper();
        else if (args[i].startsWith(QLatin1String("--demo=")))
            demo = args[i].mid(7).toUpper();
    }

    DorvelApp dorvel(AppWiring::hooks());
    if (demo)
        dorvel.offline().startDemo(dorvel.model(), *demo);
    dorvel.launch();
    app.exec();
    return 0;
}
