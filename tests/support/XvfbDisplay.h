#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

private:
    void start()
    {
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
            execlp("Xvfb", "Xvfb", "-displayfd", "1", "-screen", "0", screen.constData(), "-nolisten", "tcp",
                   "-noreset", "-dpi", "96", static_cast<char*>(nullptr));
            _exit(127);
        }
        pid_ = pid;
        close(pipeFds[1]);
        QByteArray said;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A busy machine starts the server slowly.
        while (!said.contains('\n') && std::chrono::steady_clock::now() < until) {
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
            failure_ = QStringLiteral("Xvfb named no display within 30 s: ") + QString::fromLocal8Bit(printed);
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
