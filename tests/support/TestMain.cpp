// Test entry point: a Qt application object exists for the whole run so that
// sockets, timers and event loops work, whichever test program this is.
#include <gtest/gtest.h>

#if __has_include(<QApplication>) && defined(DORVEL_TEST_WIDGETS)
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestApp app(argc, argv);
    return RUN_ALL_TESTS();
}
