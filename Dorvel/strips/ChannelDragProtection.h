#pragma once

class QWidget;

// Controls that need the mouse for themselves (keys, group squares, assign
// circles, faders, readouts, pan bars, the rename field) carry this mark:
// a press inside a marked, visible widget never starts a drag-scroll of the
// strip row. The mark is a widget property, so it costs the widget nothing.
void channelDragProtected(QWidget* widget);
// Whether `widget` carries the mark (its visibility is the caller's test).
bool isChannelDragProtected(const QWidget* widget);
