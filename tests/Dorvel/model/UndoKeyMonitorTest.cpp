/*
 * Drives an application-wide key filter with synthetic Qt events and checks when Ctrl+Z undoes the
 * last manual edit and when the key is left to the focused widget. The fixture shows an active
 * window with a button, a text field and a spin box, then records one undoable fader write, so a
 * key sent to a widget meets the filter first and an undo appears as a put on the fake host. Mouse
 * release and window deactivation go the same way and end open mouse gestures. Two tests work
 * without the fixture and cover installation and a log that dies before its monitor.
 */
#include "FakeEditHost.h"

#include "model/ManualEditLog.h"
#include "model/UndoKeyMonitor.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using State = ManualEditLog::State;

const QString fader = QStringLiteral("/ch/01/mix/fader");

class UndoKeyMonitorTest : public ::testing::Test {
protected:
    // Leaves the log with one finished edit, 0.5 to 0.6, in the ready state. The old value has to
    // arrive before the write, or there would be nothing to go back to.
    void SetUp() override
    {
        ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()));
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        button = new QPushButton(QStringLiteral("x"), window.get());
        field = new QLineEdit(window.get());
        spin = new QSpinBox(window.get());
        layout->addWidget(button);
        layout->addWidget(field);
        layout->addWidget(spin);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Focus rests on a widget that edits no text, so by default nothing competes for the undo
        // key.
        button->setFocus();
        monitor = std::make_unique<UndoKeyMonitor>(&log, &host);
        // Installed on the application object, the filter sees an event before the widget it is
        // sent to.
        qApp->installEventFilter(monitor.get());

        host.arrive(fader, OSC::Arg::f(0.5f));
        log.manualWrite(host, fader, OSC::Arg::f(0.6f));
        host.confirm(fader);
        log.runSettle();
    }
    void TearDown() override
    {
        // The filter comes off and the monitor goes first, while the log and host it points to
        // still exist.
        qApp->removeEventFilter(monitor.get());
        monitor.reset();
        window.reset();
    }
    // Sends a key press to the focused widget; true when it was consumed.
    bool press(Qt::KeyboardModifiers modifiers, int key = Qt::Key_Z)
    {
        // Falls back to the window when nothing has focus, so that sendEvent gets a real target.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QStringLiteral("z"));
        // A widget may handle the key itself and make sendEvent return true, so the entry must be
        // gone as well.
        return QCoreApplication::sendEvent(target, &event) && !log.entry();
    }

    // Host and log are declared before the monitor that holds pointers to them, so they are
    // destroyed after it.
    FakeEditHost host;
    ManualEditLog log;
    std::unique_ptr<QWidget> window;
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;
    QSpinBox* spin = nullptr;
    std::unique_ptr<UndoKeyMonitor> monitor;
};

TEST_F(UndoKeyMonitorTest, CtrlZUndoesOnceAndThenPassesOn)
{
    ASSERT_EQ(QApplication::activeWindow(), window.get());
    ASSERT_EQ(log.state(host), State::ready);
    // The keypad flag on top of Ctrl must not stop the undo.
    EXPECT_TRUE(press(Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_EQ(log.state(host), State::verifyingUndo);
    EXPECT_EQ(host.puts.back(), std::make_pair(fader, OSC::Arg::f(0.5f)));
    // Nothing left to undo: the key passes on.
    const auto puts = host.puts.size();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    QCoreApplication::sendEvent(button, &again);
    EXPECT_EQ(host.puts.size(), puts);
}

TEST_F(UndoKeyMonitorTest, OtherModifiersAndKeysAreNotTaken)
{
    struct Case { const char* name; Qt::KeyboardModifiers modifiers; int key; };
    const Case cases[] = {
        { "shift", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z },
        { "alt", Qt::ControlModifier | Qt::AltModifier, Qt::Key_Z },
        { "meta", Qt::ControlModifier | Qt::MetaModifier, Qt::Key_Z },
        { "no modifier", Qt::NoModifier, Qt::Key_Z },
        { "another key", Qt::ControlModifier, Qt::Key_Y },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is not needed: the state staying ready shows that the entry was not undone,
        // and the next case can use it again.
        press(c.modifiers, c.key);
        EXPECT_EQ(log.state(host), State::ready);
    }
}

TEST_F(UndoKeyMonitorTest, TextEditorsSheetsAndDialogsKeepTheKey)
{
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    press(Qt::ControlModifier);
    EXPECT_EQ(log.state(host), State::ready);

    // A spin box takes the focus itself instead of its inner line edit, so it is a case of its
    // own.
    spin->setFocus();
    press(Qt::ControlModifier);
    EXPECT_EQ(log.state(host), State::ready);

    button->setFocus();
    // With the button focused again, only the open sheet can be what holds the key back.
    host.sheet = true;
    press(Qt::ControlModifier);
    EXPECT_EQ(log.state(host), State::ready);
    host.sheet = false;

    {
        QDialog dialog(window.get());
        dialog.setWindowModality(Qt::WindowModal);
        dialog.show();
        press(Qt::ControlModifier);
        EXPECT_EQ(log.state(host), State::ready);
    }
    QApplication::setActiveWindow(window.get());
    button->setFocus();
    // The same entry is undone at last, which shows that the earlier presses were held back and
    // did not merely meet an empty log.
    EXPECT_TRUE(press(Qt::ControlModifier));
}

TEST_F(UndoKeyMonitorTest, NoActiveWindowPassesTheKey)
{
    QApplication::setActiveWindow(nullptr);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    // Sent straight to the button, since without an active window there may be no focus widget to
    // ask.
    QCoreApplication::sendEvent(button, &event);
    EXPECT_EQ(log.state(host), State::ready);
}

// Gestures named for the mouse end with a button release or when the window loses activation; the
// one from the control surface must outlast both.
TEST_F(UndoKeyMonitorTest, MouseReleaseAndDeactivationEndMouseGestures)
{
    log.begin(QStringLiteral("native-mouse"));
    log.begin(QStringLiteral("xtouch:1"));
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &up);
    EXPECT_EQ(log.gestures, QSet<QString> { QStringLiteral("xtouch:1") });

    log.begin(QStringLiteral("mouse:/ch/01/mix/pan"));
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window.get(), &deactivate);
    EXPECT_EQ(log.gestures, QSet<QString> { QStringLiteral("xtouch:1") });
    log.gestures.clear();
    QCoreApplication::sendEvent(button, &up);
    EXPECT_FALSE(log.collecting());
}

TEST(ManualUndoKeys, InstallsOnce)
{
    FakeEditHost host;
    ManualEditLog first, second;
    UndoKeyMonitor* installed = ManualUndoKeys::install(&first, &host);
    ASSERT_NE(installed, nullptr);
    // A second install hands back the monitor already there and makes no second filter.
    EXPECT_EQ(ManualUndoKeys::install(&second, &host), installed);
    // Its log gone, the next install's log is the one it serves.
    auto gone = std::make_unique<ManualEditLog>();
    ManualUndoKeys::uninstall();
    installed = ManualUndoKeys::install(gone.get(), &host);
    gone.reset();
    EXPECT_EQ(ManualUndoKeys::install(&second, &host), installed);
    host.arrive(fader, OSC::Arg::f(0.5f));
    second.manualWrite(host, fader, OSC::Arg::f(0.6f));
    host.confirm(fader);
    second.runSettle();
    ASSERT_TRUE(second.entry());
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    EXPECT_TRUE(installed->eventFilter(&window, &event)) << "a monitor serving a gone log took no key";
    EXPECT_FALSE(second.entry()) << "the undo key undid nothing";
    // Host and logs are locals here, so the monitor must go before they leave scope.
    ManualUndoKeys::uninstall();
}

TEST(ManualUndoKeys, AGoneLogLetsEventsPass)
{
    FakeEditHost host;
    auto log = std::make_unique<ManualEditLog>();
    UndoKeyMonitor monitor(log.get(), &host);
    // The log dies first; the monitor has to notice and return false, which lets the event travel
    // on.
    log.reset();
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    QWidget w;
    EXPECT_FALSE(monitor.eventFilter(&w, &event));
}

} // namespace
