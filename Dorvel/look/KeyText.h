#pragma once

#include <QString>

// Key hints as a Linux keyboard reads them. Texts are written with the Mac
// modifier signs (⌘ Command, ⇧ Shift, ⌥ Option, ⌃ Control); here Command is
// Ctrl, Option is Alt, and the full-screen chord ⌃⌘F is F11.
namespace KeyText {

// Rewrites every chord in `text`: "⌘⇧," → "Ctrl+Shift+,", "⌘1" → "Ctrl+1",
// "(⌘Z)" → "(Ctrl+Z)", "⌥ + 끌기" → "Alt + 끌기", "⌃⌘F" → "F11", "⏎" → "Enter".
// Text without those signs is returned unchanged.
QString native(const QString& text);

} // namespace KeyText
