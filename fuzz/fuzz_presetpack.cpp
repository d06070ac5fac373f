// Feeds arbitrary bytes to the preset pack reader. Every input must end in a
// pack or a typed read error; a pack that was read must write and read back
// to an equal pack with the same bytes.
#include "presets/DorPresetPack.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool allowingEmpty : {false, true}) {
        const auto pack = DorPresetPack::read(bytes, allowingEmpty);
        if (!pack) {
            if (pack.error().description().isEmpty())
                __builtin_trap();
            continue;
        }
        const auto written = pack->data();
        if (!written) // everything read is finite, so writing cannot fail
            __builtin_trap();
        const auto back = DorPresetPack::read(written.value(), true);
        if (!back || back.value() != pack.value())
            __builtin_trap();
        const auto rewritten = back->data();
        if (!rewritten || rewritten.value() != written.value())
            __builtin_trap();
    }
    return 0;
}
