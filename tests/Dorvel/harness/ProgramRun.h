#pragma once

// Runs of the built program, offscreen, against the simulated console of
// tools/fake-console, each in throw-away settings folders.
#include "ProgramEnvironment.h"
#include "TestPaths.h"

#include "osc/OSC.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <optional>

#if defined(DORVEL_PROGRAM_PATH) && defined(DORVEL_FAKE_CONSOLE_PATH)

struct Ended {
    int code = -1;
    QString out;
};

class HarnessRunTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (fake.state() != QProcess::NotRunning) {
            fake.kill();
            fake.waitForFinished(5000);
        }
    }

    // The test's environment without its DORVEL_ variables, with settings
    // kept inside the test's folder.
    QProcessEnvironment environment() const { return programEnvironment(dir); }

    // Starts the simulated console; its port.
    QString startConsole(const QString& model)
    {
        fake.start(DORVEL_FAKE_CONSOLE_PATH, { QStringLiteral("--model"), model, QStringLiteral("--demo") });
        if (!fake.waitForStarted(5000) || !fake.waitForReadyRead(5000))
            return QString();
        return QString::fromUtf8(fake.readLine()).trimmed();
    }

    // Runs the program until it ends, for at most `seconds` (a few times
    // that in a build with the sanitizers, where it runs slower, as the
    // tests' own limits are).
    Ended runDorvel(const QProcessEnvironment& env, int seconds = 60)
    {
#if defined(__SANITIZE_ADDRESS__)
        constexpr int slower = 4;
#else
        constexpr int slower = 1;
#endif
        QProcess dorvel;
        dorvel.setProcessEnvironment(env);
        dorvel.setProcessChannelMode(QProcess::SeparateChannels);
        dorvel.start(DORVEL_PROGRAM_PATH, {});
        if (!dorvel.waitForFinished(seconds * slower * 1000)) {
            dorvel.kill();
            dorvel.waitForFinished(5000);
            return {};
        }
        if (dorvel.exitStatus() != QProcess::NormalExit)
            return {};
        return { dorvel.exitCode(), QString::fromUtf8(dorvel.readAllStandardOutput()) };
    }

    // What the simulated console holds at an address (as it answers a query).
    std::optional<OSC::Arg> consoleValue(const QString& port, const QString& address)
    {
        QUdpSocket socket;
        if (!socket.bind(QHostAddress::LocalHost, 0))
            return std::nullopt;
        socket.writeDatagram(OSC::encode(address), QHostAddress::LocalHost, port.toUShort());
        while (socket.waitForReadyRead(3000)) {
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
