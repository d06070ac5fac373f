#pragma once

#include "ControlsSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

// Synthesized pointer input for the controls, delivered the way the window
// system delivers it: press, moves with the button held, release; the
// second click of a double-click arrives as a double-click event.
namespace ControlEvents {

inline void mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, QPointF pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void moveTo(QWidget* w, QPointF pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, modifiers);
}

inline void release(QWidget* w, QPointF pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
}

inline void click(QWidget* w, QPointF pos)
{
    press(w, pos);
    release(w, pos);
}

inline void doubleClick(QWidget* w, QPointF pos)
{
    click(w, pos);
    mouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    release(w, pos);
}

// A drag from `from` by `by`, released at the end.
inline void drag(QWidget* w, QPointF from, QPointF by, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(w, from, modifiers);
    moveTo(w, from + by, modifiers);
    release(w, from + by, modifiers);
}

// A classic wheel turned by `notches` (positive: away from the user).
inline bool wheel(QWidget* w, QPointF pos, double notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, int(notches * 120)), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// Lets queued wake-ups and repaints run.
inline void settle()
{
    controls_test::settleLayouts();
}

} // namespace ControlEvents
