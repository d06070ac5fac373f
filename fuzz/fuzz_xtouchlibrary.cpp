// Feeds arbitrary bytes to the X-Touch layout library's reader: they are a
// library or refused as a whole; an accepted library writes and reads back
// to an equal one.
#include "surface/XTouchLibrary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool rejected = false;
    const XTouchLibrary library = XTouchLibrary::load(bytes, &rejected);
    if (library.layouts.isEmpty() || library.layouts.size() > XTouchLibrary::maximumLayouts)
        __builtin_trap();
    if (rejected)
        return 0;
    const std::optional<QByteArray> written = library.encoded();
    if (!written)
        __builtin_trap();
    bool again = false;
    if (XTouchLibrary::load(*written, &again) != library || again)
        __builtin_trap();
    return 0;
}
