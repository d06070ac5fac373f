#pragma once

#include "WaitFor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace EngineTest {

// The shared event-loop wait, under the name the engine tests use.
using ::waitFor;

// A shell word that reads back as `text`.
inline QString shellQuoted(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Writes an executable bash script (its folder made as needed). The script
// is written whole beside its place and renamed into it, so a copy that is
// still running (a probe the engine started) keeps reading the old one and
// a start never meets a half-written file.
inline bool writeScript(const QString& path, const QString& body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString next = path + QStringLiteral(".next");
    QFile file(next);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = QByteArrayLiteral("#!/bin/bash\n") + body.toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    file.close();
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    return ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) == 0;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Arguments a fake tool wrote with printf '%s\0' "$@".
inline QStringList nulSeparated(const QByteArray& bytes)
{
    QStringList out;
    for (const QByteArray& piece : bytes.split('\0'))
        out << QString::fromUtf8(piece);
    if (!out.isEmpty())
        out.removeLast(); // after the last terminator
    return out;
}

} // namespace EngineTest
