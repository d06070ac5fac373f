#pragma once

#include <QColor>
#include <QMargins>
#include <QPainterPath>

class QPainter;
class QWidget;

// The frame of a popover window: a soft shadow around the panel and a
// 1-point border, so a panel lifts off views of the same grey. The window
// keeps `shadowRoom` free on every side for the shadow and has a
// translucent background.
namespace PopoverFrame {

inline constexpr int shadowRoom = 12;
inline const QColor border = QColor::fromRgbF(1, 1, 1, 0.18f);

// Prepares a popup window for the frame: translucent background, no
// shadow of the window system, and the shadow room as content margins.
void prepare(QWidget* popup);
// The shadow room around the panel as margins (added to a layout's own).
QMargins room();
// Draws the shadow, fills `panel` and strokes its border.
void paint(QPainter& painter, const QPainterPath& panel, const QColor& fill);

} // namespace PopoverFrame
