#pragma once

#include <QString>

// A tooltip text that shows exactly as written. Tooltips take anything that
// looks like markup as rich text, so a console name such as "<b>Kick" would
// turn bold; such a text is escaped and wrapped so that it reads as typed.
namespace PlainTip {

QString of(const QString& text);

} // namespace PlainTip
