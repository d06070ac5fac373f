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

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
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
