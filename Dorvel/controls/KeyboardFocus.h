#pragma once

class QWidget;

// Whether the keyboard brought the focus to a control: the controls show
// their focus ring then, and not after a click. One application-wide watch
// of focus events tells (GUI thread only).
namespace KeyboardFocus {

// `w` has the focus and took it from the keyboard (Tab, Back-tab, a
// shortcut), not from a click or the program.
bool reached(const QWidget* w);
// Starts the watch (once, before the first window shows): `reached` knows
// only what it heard.
void watch();

} // namespace KeyboardFocus
