#pragma once

#include <QString>

// A text written in a test's source as UTF-8 (Korean words, unit signs such
// as "µs" or "°"), as the program's own strings are.
inline QString u8(const char* s)
{
    return QString::fromUtf8(s);
}
