#pragma once

#include <QProcessEnvironment>
#include <QTemporaryDir>

// The environment a test starts the built program in: the test's own
// without its DORVEL_ variables, offscreen, with the program's settings,
// data, caches and control file kept inside `dir`.
inline QProcessEnvironment programEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys()) {
        if (name.startsWith(QLatin1String("DORVEL_")))
            env.remove(name);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("DORVEL_CONTROL_DIR"), dir.filePath(QStringLiteral("control")));
    return env;
}
