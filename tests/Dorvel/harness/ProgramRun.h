#pragma once

// Runs of the built program, offscreen, against the simulated console of
// tools/fake-console, each in throw-away settings folders.
#include "Patience.h"
#include "ProgramEnvironment.h"
#include "TestPaths.h"

#include "osc/OSC.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <optional>
#include <ostream>

#if defined(DORVEL_PROGRAM_PATH) && defined(DORVEL_FAKE_CONSOLE_PATH)

// How a run of the program ended: its exit code (-1 when it crashed or was
// given up), what it printed and how long it ran. Printed whole in a
// failure line, so a run that went wrong says what the program said.
struct Ended {
    int code = -1;
    QString out;
    QString err;
    double seconds = 0;
    bool gaveUp = false;
};

inline std::ostream& operator<<(std::ostream& os, const Ended& e)
{
    const std::string seconds = patience::secondsText(e.seconds);
    os << "\n[the program ";
    if (e.gaveUp)
        os << "was given up after " << seconds << " s";
    else if (e.code < 0)
        os << "crashed after " << seconds << " s";
    else
        os << "ended with code " << e.code << " after " << seconds << " s";
    os << "]\n[standard output]\n" << e.out.toStdString() << "\n[standard error]\n" << e.err.right(20000).toStdString();
    return os;
}

// How `process`, started `clock` ago, ended; one still running is given up.
inline Ended endedRun(QProcess& process, const QElapsedTimer& clock)
{
    Ended ended;
    if (process.state() != QProcess::NotRunning) {
        ended.gaveUp = true;
        // Killed, it ends at once; ctest's limit bounds the wait.
        process.kill();
        process.waitForFinished(-1);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        ended.code = process.exitCode();
    }
    ended.seconds = double(clock.elapsed()) / 1000.0;
    ended.out = QString::fromUtf8(process.readAllStandardOutput());
    ended.err = QString::fromUtf8(process.readAllStandardError());
    return ended;
}

class HarnessRunTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (fake.state() != QProcess::NotRunning) {
            fake.kill();
            fake.waitForFinished(remainingMs());
        }
    }

    // The test's environment without its DORVEL_ variables, with settings
    // kept inside the test's folder.
    QProcessEnvironment environment() const { return programEnvironment(dir); }

    // Starts the simulated console; its port.
    QString startConsole(const QString& model)
    {
        fake.start(DORVEL_FAKE_CONSOLE_PATH, { QStringLiteral("--model"), model, QStringLiteral("--demo") });
        if (!fake.waitForStarted(remainingMs()) || !fake.waitForReadyRead(remainingMs()))
            return QString();
        return QString::fromUtf8(fake.readLine()).trimmed();
    }

    // Runs the program until it ends. It is given up only shortly before
    // ctest would end the test (Patience.h), so a slow machine never fails a
    // run that ctest would have let finish; a run given up or crashed still
    // hands back what it printed and how long it ran.
    Ended runDorvel(const QProcessEnvironment& env)
    {
        QProcess dorvel;
        dorvel.setProcessEnvironment(env);
        dorvel.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        dorvel.start(DORVEL_PROGRAM_PATH, {});
        dorvel.waitForFinished(remainingMs());
        return endedRun(dorvel, clock);
    }

    // What the simulated console holds at an address (as it answers a query).
    std::optional<OSC::Arg> consoleValue(const QString& port, const QString& address)
    {
        QUdpSocket socket;
        if (!socket.bind(QHostAddress::LocalHost, 0))
            return std::nullopt;
        socket.writeDatagram(OSC::encode(address), QHostAddress::LocalHost, port.toUShort());
        while (socket.waitForReadyRead(remainingMs())) {
            while (socket.hasPendingDatagrams()) {
                QByteArray datagram(int(socket.pendingDatagramSize()), Qt::Uninitialized);
                socket.readDatagram(datagram.data(), datagram.size());
                const std::optional<OSC::Message> reply = OSC::decode(datagram);
                if (reply && reply->address == address && !reply->args.empty())
                    return reply->args.front();
            }
        }
        return std::nullopt;
    }

    QString out() const { return dir.filePath(QStringLiteral("out")); }
    QStringList files(const QString& filter) const
    {
        return QDir(out()).entryList({ filter }, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    QProcess fake;
};

#endif
