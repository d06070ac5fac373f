// Test entry point: a Qt application object exists for the whole run so that
// sockets, timers and event loops work, whichever test program this is.
#include <gtest/gtest.h>

#if __has_include(<QApplication>) && defined(DORVEL_TEST_WIDGETS)
#include "XvfbDisplay.h"

#include <QApplication>
#include <iostream>
#include <memory>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

namespace {

// Under `make test-asan` each process writes what the sanitizers find to
// ASAN_OPTIONS' log_path with its pid appended. So that the verdict can
// tell which test a report came from, this program notes its test filter
// beside the reports (ledger.<pid>), and the programs it starts (Dorvel,
// dorvel-mcp, the tools) write theirs as report.child-<pid>.<their pid>.
void tieSanitizerReports()
{
    const QByteArray options = qgetenv("ASAN_OPTIONS");
    QByteArrayList parts = options.split(':');
    qsizetype at = -1;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        if (parts[k].startsWith("log_path="))
            at = k;
    }
    if (at < 0)
        return;
    // A death test's child is a test program too: its children stay tied to
    // the first one's report name, not to a chain of them.
    QByteArray base = qgetenv("DORVEL_SANITIZER_LOG");
    if (base.isEmpty()) {
        base = parts[at].mid(int(qstrlen("log_path=")));
        qputenv("DORVEL_SANITIZER_LOG", base);
    }
    const QByteArray pid = QByteArray::number(qint64(QCoreApplication::applicationPid()));
    const qsizetype slash = base.lastIndexOf('/');
    QFile ledger(QString::fromLocal8Bit(base.left(slash + 1) + "ledger." + pid));
    if (ledger.open(QIODevice::WriteOnly))
        ledger.write(QByteArray::fromStdString(GTEST_FLAG_GET(filter)) + '\n');
    parts[at] = "log_path=" + base + ".child-" + pid;
    qputenv("ASAN_OPTIONS", parts.join(':'));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tieSanitizerReports();
#if __has_include(<QApplication>) && defined(DORVEL_TEST_WIDGETS)
    // The real-window tests run in a process of their own on an X server
    // of their own; the platform is chosen when the application starts.
    std::unique_ptr<XvfbDisplay> x;
    if (XvfbDisplay::wanted()) {
        x = std::make_unique<XvfbDisplay>();
        if (x->running()) {
            qputenv("DISPLAY", x->display().toLocal8Bit());
            qputenv("QT_QPA_PLATFORM", "xcb");
            qunsetenv("XAUTHORITY");
        } else {
            std::cerr << "real-window tests: " << x->failure().toStdString() << std::endl;
        }
    }
#endif
    TestApp app(argc, argv);
    return RUN_ALL_TESTS();
}
