/*
 * Answers two questions about keyboard input from Qt's current state, keeping none of its own.
 */
#include "controls/FocusState.h"

#include "model/UndoKeyMonitor.h"

#include <QApplication>
#include <QWidget>

namespace FocusState {

QWidget* textEditor()
{
    // Climbs from the focused part to the editor around it, stopping before the window itself.
    for (QWidget* w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (UndoKeyMonitor::isTextEditor(w))
            return w;
    }
    return nullptr;
}

bool modalInFront()
{
    if (QApplication::activeModalWidget())
        return true;
    const QWidgetList tops = QApplication::topLevelWidgets();
    // Hidden windows do not count.
    for (const QWidget* top : tops) {
        if (top->isVisible() && top->windowModality() != Qt::NonModal)
            return true;
    }
    return false;
}

} // namespace FocusState
