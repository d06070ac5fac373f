#pragma once

#include "Patience.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// An X server of this test process alone (Xvfb on a display number it picks
// itself), so the real-window tests meet popups, modal boxes, first paints
// and window resizes as a window system gives them. It is started before the
// application object exists (the platform is chosen then), so it is started
// with plain POSIX calls. The server ends with the object, and with the test
// process should that die first.
class XvfbDisplay {
public:
    static constexpr int width = 1920;
    static constexpr int height = 1200;

    XvfbDisplay() { start(); }
    ~XvfbDisplay() { stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return pid_ > 0 && failure_.isEmpty(); }
    // ":<number>", once running.
    const QString& display() const { return display_; }
    // Why the server could not be started.
    const QString& failure() const { return failure_; }

    // Set for the process that runs the real-window tests (their entry in
    // tests/CMakeLists.txt); elsewhere those tests skip.
    static bool wanted() { return qEnvironmentVariableIsSet("DORVEL_TEST_REAL_WINDOWS"); }
    // CI sets DORVEL_REQUIRE_XVFB: there a server that cannot start fails
    // the real-window tests instead of letting them skip.
    static bool required() { return qEnvironmentVariableIsSet("DORVEL_REQUIRE_XVFB"); }

    // The Xvfb the tests would run: the first runnable one on PATH, or empty
    // when there is none.
    static QByteArray program()
    {
        const QByteArray path = qgetenv("PATH");
        for (const QByteArray& folder : path.split(':')) {
            const QByteArray file = (folder.isEmpty() ? QByteArray(".") : folder) + "/Xvfb";
            if (access(file.constData(), X_OK) == 0)
                return file;
        }
        return {};
    }

private:
    void start()
    {
        const QByteArray xvfb = program();
        if (xvfb.isEmpty()) {
            failure_ = QStringLiteral("Xvfb is not installed: no runnable Xvfb on PATH (Debian's package xvfb has it; "
                                      "scripts/install-deps.sh installs it)");
            return;
        }
        char logName[] = "/tmp/dorvel-xvfb-XXXXXX";
        const int log = mkstemp(logName);
        if (log >= 0)
            unlink(logName);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            failure_ = QStringLiteral("no pipe for Xvfb");
            return;
        }
        const pid_t parent = getpid();
        const QByteArray screen = QByteArray::number(width) + 'x' + QByteArray::number(height) + "x24";
        const pid_t pid = fork();
        if (pid < 0) {
            failure_ = QStringLiteral("could not fork for Xvfb");
            return;
        }
        if (pid == 0) {
            // The server goes with the test process, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            close(pipeFds[0]);
            dup2(pipeFds[1], 1);
            if (log >= 0)
                dup2(log, 2);
            // -displayfd: the server takes the first free display and writes
            // its number once clients can connect.
            execl(xvfb.constData(), "Xvfb", "-displayfd", "1", "-screen", "0", screen.constData(), "-nolisten", "tcp",
                  "-noreset", "-dpi", "96", static_cast<char*>(nullptr));
            const char* why = strerror(errno);
            if (write(2, why, strlen(why)) < 0)
                _exit(127);
            _exit(127);
        }
        pid_ = pid;
        close(pipeFds[1]);
        QByteArray said;
        // A busy machine starts the server slowly: it is waited for until
        // shortly before ctest would end the run.
        const patience::Deadline deadline;
        while (!said.contains('\n') && !deadline.over()) {
            pollfd p { pipeFds[0], POLLIN, 0 };
            if (poll(&p, 1, 200) <= 0)
                continue;
            char buffer[64];
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            said.append(buffer, int(n));
        }
        close(pipeFds[0]);
        bool number = false;
        const int n = said.trimmed().toInt(&number);
        if (!number) {
            QByteArray printed;
            if (log >= 0) {
                lseek(log, 0, SEEK_SET);
                char buffer[4096];
                const ssize_t got = read(log, buffer, sizeof buffer);
                if (got > 0)
                    printed = QByteArray(buffer, int(got));
            }
            // A server that ended said why on its way out; one still running
            // is only slow.
            int status = 0;
            const bool ended = waitpid(pid_, &status, WNOHANG) == pid_;
            if (ended)
                pid_ = 0;
            const QString said = QString::fromLocal8Bit(printed).trimmed();
            if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 127)
                failure_ = QStringLiteral("Xvfb (%1) could not be run: %2").arg(QString::fromLocal8Bit(xvfb), said);
            else if (ended)
                failure_ = QStringLiteral("Xvfb (%1) ended without naming a display: %2")
                               .arg(QString::fromLocal8Bit(xvfb), said);
            else
                failure_ = QStringLiteral("Xvfb (%1) named no display within %2 s: %3")
                               .arg(QString::fromLocal8Bit(xvfb), QString::number(deadline.waited(), 'f', 1), said);
            stop();
        } else {
            display_ = QStringLiteral(":") + QString::number(n);
        }
        if (log >= 0)
            close(log);
    }

    void stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        for (int k = 0; k < 100; ++k) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    QString display_;
    QString failure_;
};
