#pragma once

#include <QString>

// The name a layout is shown by. The built-in layout keeps its Korean name
// in the library file; while the user has not renamed it, it reads in the
// current language. A name the user gave is shown as stored.
namespace XTouchLayoutTitle {

QString shown(const QString& stored);

} // namespace XTouchLayoutTitle
