#pragma once

// Paths of this checkout and build (the source folder, the built programs),
// read at run time from the file CMake writes beside each test program
// (paths-<program>/test-paths.txt, NAME=path lines). Compiled in, they would
// make the tests' objects differ between two clones and miss the compiler
// cache; TestPaths.h names each one that this build has.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>

inline QString dorvelTestPath(const char* name)
{
    static const QHash<QString, QString> paths = [] {
        QHash<QString, QString> out;
        const QFileInfo self(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
        QFile file(self.absolutePath() + QStringLiteral("/paths-") + self.fileName() + QStringLiteral("/test-paths.txt"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const qsizetype eq = line.indexOf('=');
                if (eq > 0)
                    out.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
            }
        }
        return out;
    }();
    return paths.value(QString::fromLatin1(name));
}
