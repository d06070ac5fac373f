#pragma once

#include "Patience.h"

#include "control/ControlFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

// A process whose executable is named "Dorvel" (a copy of sleep), so a test
// can publish a control server it runs itself under the id of a running
// "Dorvel", the only program dorvel-mcp will hand the token to. Its own
// environment names a control folder of its own, so it counts as a Dorvel
// running with this process's control folder (ControlInfo::runningDorvels)
// only when made `inThisControlFolder`, or when the environment it is given
// leads there.
class StandInDorvel {
public:
    enum class Folder { ofItsOwn, inThisControlFolder };
    explicit StandInDorvel(Folder folder = Folder::ofItsOwn)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (folder == Folder::ofItsOwn)
            env.insert(QStringLiteral("DORVEL_CONTROL_DIR"), dir_.path() + QStringLiteral("/control"));
        start(env, {});
    }
    // This process's environment with `changes` (a value of none removes
    // the variable), started in `workingFolder` (this process's when empty).
    StandInDorvel(const std::vector<std::pair<QString, std::optional<QString>>>& changes, const QString& workingFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : changes) {
            if (value)
                env.insert(name, *value);
            else
                env.remove(name);
        }
        start(env, workingFolder);
    }
    ~StandInDorvel()
    {
        process_.kill();
        process_.waitForFinished(remainingMs());
    }
    StandInDorvel(const StandInDorvel&) = delete;
    StandInDorvel& operator=(const StandInDorvel&) = delete;

    int32_t pid() const { return int32_t(process_.processId()); }

    // Writes the control file as a Dorvel with this process's id would.
    void publish(uint16_t port, const QString& token) const { publishAs(port, token, pid()); }

    static void publishAs(uint16_t port, const QString& token, int32_t pid)
    {
        QSaveFile file(ControlInfo::file());
        if (!file.open(QIODevice::WriteOnly))
            return;
        QJsonObject o { { QStringLiteral("port"), port }, { QStringLiteral("token"), token }, { QStringLiteral("pid"), pid } };
        // Tied to whatever listens on the port now, as the server's own file is.
        if (const std::optional<uint64_t> inode = ControlInfo::listenerInode(port))
            o.insert(QStringLiteral("listener"), QString::number(*inode));
        file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
        file.commit();
    }

private:
    void start(const QProcessEnvironment& env, const QString& workingFolder)
    {
        const QString exe = dir_.path() + QStringLiteral("/Dorvel");
        if (!QFile::copy(QStringLiteral("/bin/sleep"), exe))
            return;
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process_.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            process_.setWorkingDirectory(workingFolder);
        process_.start(exe, { QStringLiteral("600") });
        process_.waitForStarted(remainingMs());
    }

    QTemporaryDir dir_;
    QProcess process_;
};
