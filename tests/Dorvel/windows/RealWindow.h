#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

class QWidget;

// The real-window tier: tests that run on an X server of their own (the
// RealWindows entry of tests/CMakeLists.txt starts the process on Xvfb
// with the xcb platform). Popups, modal boxes, first paints and resizes go
// through the window system there, and clicks are pointer input that the X
// server synthesises (XTest), so a popup's grab, a modal box's blocking and
// a window's exposure act as they do for a user.
namespace RealWindow {

// Whether this process draws on a real X server.
bool onX();
// Skips the test outside the tier's process, or fails it there when its
// server could not start and DORVEL_REQUIRE_XVFB is set.
void requireX();

// Runs the event loop until `w`'s window is mapped and exposed.
bool exposed(QWidget* w);
// Lets the event loop and the X server settle: pending events, repaints
// and the server's round trip.
void settle(int turns = 8);

// Pointer input through the X server: the pointer moves to the global
// point, the left button goes down and up there. Returns once the
// application has handled the release (false when none arrived).
bool clickAt(const QPoint& global);
// A drag through the X server: the left button goes down at `from`, the
// pointer moves to `to` in small steps and the button comes up there.
bool dragAt(const QPoint& from, const QPoint& to);
// The same at `local` in `w` (its centre when not given).
bool click(QWidget* w, const QPoint& local = QPoint(-1, -1));
// Moves the pointer (a hover, or away from everything).
void moveTo(const QPoint& global);
// Keys through the X server to the window that has the keyboard (the
// window of `focusFirst`, given it first as a window manager would, when
// set): each X keysym (0xff1b Escape, 0xffe3 left Control, ...) goes down
// in order and up in reverse, as a chord. Returns once the application has
// handled the presses (false when a key is not on the keyboard, the
// window did not become active or nothing arrived).
bool keys(std::initializer_list<uint32_t> keysyms, QWidget* focusFirst = nullptr);

// What the screen shows now in `global` (read back from the X server).
QImage screen(const QRect& global);
// Where `local` in `w` stands on the screen, also for a widget drawn
// through a graphics view.
QPoint toScreen(const QWidget* w, const QPointF& local);
// The global rectangle of `w` as the screen shows it.
QRect globalRect(const QWidget* w);
// The widget the keyboard reaches now: through a graphics view, the widget
// that has the focus inside the page it draws.
QWidget* keyboardAt();
// Writes `image` as `name` into the folder DORVEL_TEST_SHOTS names, if any.
void keep(const QImage& image, const QString& name);

// Share of pixels of `a` and `b` (same size) whose colours differ by more
// than `tolerance` in some channel.
double differing(const QImage& a, const QImage& b, int tolerance = 24);

} // namespace RealWindow

// A test of the tier: skips (or fails under CI) off the X server.
class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override { RealWindow::requireX(); }
};

template<class Param>
class RealWindowTestP : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override { RealWindow::requireX(); }
};
