#pragma once

class QWidget;

// Whether the keyboard brought the focus to a control: the controls show
// their focus ring then, and not after a click. One application-wide watch
// of focus and key events tells (GUI thread only).
//
// The same watch keeps stray keys off the console and out of the sheets: a
// control of the main window, or of a sheet or box of the program's own,
// that holds the focus without the keyboard having brought it there (a
// click, a window or popup handing it back, a panel closing round it, the
// sheet giving its first control the focus as it opens) shows no ring, so
// a key typed then (Space, a letter, an arrow) goes nowhere rather than
// pressing it, opening its list or moving its choice. Return in a sheet is
// the sheet's default key and goes to the sheet as if the control were not
// there; in the main window it goes nowhere either. Tab, Escape and keys
// held with Ctrl, Alt or Meta pass as ever; text boxes, popups and Qt's
// file dialog take their keys as ever. The program's other windows (the
// settings window) keep to the sheets' rule once marked with `ownWindow`;
// any other window takes its keys as ever.
namespace KeyboardFocus {

// `w` has the focus and took it from the keyboard (Tab, Back-tab, a
// shortcut), not from a click or the program, and no click anywhere came
// since.
bool reached(const QWidget* w);
// Starts the watch (once, before the first window shows): `reached` knows
// only what it heard.
void watch();

// Marks `window`, a window of the program's own that is neither the main
// window nor a sheet (the settings window), as one whose controls keep to
// the sheets' rule: a typed key reaches one only when the keyboard brought
// it there; Return goes to the window.
void ownWindow(QWidget* window);

// Gives `to` the focus in place of a control the program replaced with it
// (a form built anew): as brought there by the keyboard when `byKeyboard`
// (the control it replaces had been), so the keys typed next still work
// it; as the program's doing otherwise.
void handOver(QWidget* to, bool byKeyboard);

// Whether Tab may rest on `w`: it takes Tab, is enabled, shown, not a
// focus proxy's owner and not blanked under a drawer.
bool mayHold(const QWidget* w);
// Hands the keyboard on from `from` along its window's focus chain (back
// along it when `forward` is false) to the first widget that may hold it;
// with none, the keyboard rests nowhere. A widget that hands the focus on
// as it takes it (a view with nothing inside to work, a piece under a
// drawer) may come back here while this runs: a hand-on never goes to a
// widget one under way is leaving, so a round that would come back to
// where it started stops instead of going round for ever.
void passOn(QWidget* from, bool forward);

// Whether `w` edits text: keys typed into it are its own.
bool editsText(const QWidget* w);

} // namespace KeyboardFocus
