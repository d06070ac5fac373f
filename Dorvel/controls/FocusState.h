#pragma once

class QWidget;

// Where the keyboard is, as the application-wide key monitors and the Edit
// menu see it. GUI thread only.
namespace FocusState {

// The focused widget when it edits text (a line edit, a text edit, a spin
// box or an editable combo box, or a part of one), else none.
QWidget* textEditor();
// A modal dialog or any window-modal sheet is up.
bool modalInFront();

} // namespace FocusState
