#include "RealWindow.h"

#include "WaitFor.h"
#include "XvfbDisplay.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <QtTest/QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Counts the mouse presses and releases that reach the application's
// windows, so a click waits until it has been handled.
class ButtonWatch : public QObject {
public:
    int presses = 0;
    int releases = 0;
    // The keys (X key codes) whose press reached the application: as a key
    // press, or as the shortcut check that comes before one and may take it.
    QSet<quint32> keysPressed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            keysPressed.insert(static_cast<QKeyEvent*>(event)->nativeScanCode());
        if (watched->isWindowType()) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                ++presses;
            else if (event->type() == QEvent::MouseButtonRelease)
                ++releases;
        }
        return false;
    }
};

ButtonWatch& watch()
{
    static ButtonWatch* w = new ButtonWatch;
    // First in line, every time: a filter the program installed since (a
    // program made after an earlier one in this process) takes the keys it
    // serves, and the watch would never see them arrive.
    qApp->removeEventFilter(w);
    qApp->installEventFilter(w);
    return *w;
}

// A connection of our own to the test's X server: the fake input goes
// through the server like a device's, to whichever client it reaches.
class XInput {
public:
    XInput()
    {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int k = 0; k < screenNumber && it.rem; ++k)
            xcb_screen_next(&it);
        if (it.rem)
            root_ = it.data->root;
    }
    ~XInput()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    bool ready() const { return connection_ && !xcb_connection_has_error(connection_) && root_; }

    void move(const QPoint& p)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(p.x()),
                            int16_t(p.y()), 0);
        sync();
    }
    void button(bool down)
    {
        xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        sync();
    }
    // The key that gives `keysym` unshifted on the server's keyboard, 0 when none does.
    uint8_t keycode(uint32_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const uint8_t first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        xcb_get_keyboard_mapping_reply_t* map
            = xcb_get_keyboard_mapping_reply(connection_, xcb_get_keyboard_mapping(connection_, first, uint8_t(count)), nullptr);
        if (!map)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        uint8_t found = 0;
        for (int k = 0; k < count && !found; ++k) {
            if (map->keysyms_per_keycode > 0 && syms[k * map->keysyms_per_keycode] == keysym)
                found = uint8_t(first + k);
        }
        free(map);
        return found;
    }
    // Gives `window` the keyboard, as a window manager does for a click.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
    }
    void key(uint8_t code, bool down)
    {
        xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        sync();
    }

private:
    // A round trip: the server has acted on everything sent before it.
    void sync()
    {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

XInput& input()
{
    static XInput x;
    return x;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

namespace RealWindow {

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void requireX()
{
    if (onX())
        return;
    if (!XvfbDisplay::wanted())
        GTEST_SKIP() << "runs in the RealWindows entry, on an X server of its own";
    if (XvfbDisplay::required())
        FAIL() << "DORVEL_REQUIRE_XVFB is set but no X server could be started (see the log above)";
    GTEST_SKIP() << "no X server for the real-window tests";
}

bool exposed(QWidget* w)
{
    if (!w)
        return false;
    QWidget* top = w->window();
    if (!top->windowHandle())
        return false;
    const bool ok = QTest::qWaitForWindowExposed(top->windowHandle(), remainingMs());
    settle();
    return ok;
}

void settle(int turns)
{
    for (int k = 0; k < turns; ++k) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spin(2);
    }
}

void moveTo(const QPoint& global)
{
    if (!input().ready())
        return;
    input().move(global);
    settle(3);
}

bool clickAt(const QPoint& global)
{
    if (!input().ready())
        return false;
    ButtonWatch& w = watch();
    moveTo(global);
    const int presses = w.presses;
    input().button(true);
    const bool pressed = waitFor([&] { return w.presses > presses; });
    const int releases = w.releases;
    input().button(false);
    const bool released = waitFor([&] { return w.releases > releases; });
    settle();
    return pressed && released;
}

bool dragAt(const QPoint& from, const QPoint& to)
{
    if (!input().ready())
        return false;
    ButtonWatch& w = watch();
    moveTo(from);
    const int presses = w.presses;
    input().button(true);
    const bool pressed = waitFor([&] { return w.presses > presses; });
    constexpr int steps = 12;
    for (int k = 1; k <= steps; ++k)
        moveTo(from + (to - from) * k / steps);
    const int releases = w.releases;
    input().button(false);
    const bool released = waitFor([&] { return w.releases > releases; });
    settle();
    return pressed && released;
}

bool keys(std::initializer_list<uint32_t> keysyms, QWidget* focusFirst)
{
    if (!input().ready())
        return false;
    if (focusFirst) {
        QWidget* window = focusFirst->window();
        input().focus(xcb_window_t(window->winId()));
        if (!waitFor([&] { return QApplication::activeWindow() == window; }))
            return false;
        settle();
    }
    std::vector<uint8_t> codes;
    for (uint32_t keysym : keysyms) {
        const uint8_t code = input().keycode(keysym);
        if (!code)
            return false;
        codes.push_back(code);
    }
    // The keys go up once the presses have been handled: a key that closes
    // its window would otherwise see its release reach whatever lies below.
    ButtonWatch& w = watch();
    w.keysPressed.clear();
    for (uint8_t code : codes)
        input().key(code, true);
    const bool pressed = waitFor(
        [&] { return std::all_of(codes.begin(), codes.end(), [&](uint8_t c) { return w.keysPressed.contains(c); }); });
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        input().key(*it, false);
    settle();
    return pressed;
}

QPoint toScreen(const QWidget* w, const QPointF& local)
{
    // A widget drawn through a graphics view (a scaled card row) stands on
    // the screen where the view shows its proxy, not where its own hidden
    // window is.
    const QWidget* top = w->window();
    if (QGraphicsProxyWidget* proxy = top->graphicsProxyWidget()) {
        const QPointF inScene = proxy->mapToScene(QPointF(w->mapTo(top, QPoint(0, 0))) + local);
        const QList<QGraphicsView*> views = proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView*>();
        for (QGraphicsView* view : views) {
            if (view->isVisible())
                return toScreen(view->viewport(), view->mapFromScene(inScene));
        }
    }
    return w->mapToGlobal(local.toPoint());
}

bool click(QWidget* w, const QPoint& local)
{
    if (!w)
        return false;
    const QPointF at = local.x() < 0 ? QRectF(w->rect()).center() : QPointF(local);
    return clickAt(toScreen(w, at));
}

QImage screen(const QRect& global)
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return QImage();
    return s->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QRect globalRect(const QWidget* w)
{
    return QRect(toScreen(w, QPointF(0, 0)), toScreen(w, QPointF(w->width(), w->height()))).adjusted(0, 0, -1, -1);
}

void keep(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name));
}

double differing(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > tolerance
                || std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                ++off;
        }
    }
    return double(off) / double(qint64(x.width()) * x.height());
}

QWidget* keyboardAt()
{
    QWidget* w = QApplication::focusWidget();
    for (int depth = 0; w && depth < 8; ++depth) {
        auto* view = qobject_cast<QGraphicsView*>(w);
        if (!view && w->parentWidget())
            view = qobject_cast<QGraphicsView*>(w->parentWidget());
        if (!view || !view->scene())
            return w;
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem());
        if (!proxy || !proxy->widget())
            return w;
        w = proxy->widget()->focusWidget() ? proxy->widget()->focusWidget() : proxy->widget();
    }
    return w;
}


} // namespace RealWindow
