#pragma once

class QDialog;
class QWidget;

// Opens a window-modal box over `parent` once the parent is on the screen,
// so that it lies above the window it blocks also where no window manager
// stacks a box over its parent: without one the window mapped last lies on
// top, and a box opened while its parent is still being shown (from its
// show event) would be mapped first and end up under it, out of reach.
namespace OpenAbove {

void open(QDialog* box, QWidget* parent);

} // namespace OpenAbove
