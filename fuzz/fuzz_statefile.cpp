// Feeds arbitrary bytes to the state file reader: a state file, a newer one,
// a file of an unknown model, or a refusal with its reason; never a crash.
#include "state/StateFileFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Read = StateFileFormat::Read;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Read read = StateFileFormat::read(bytes);
    if (read.outcome == Read::Outcome::notState) {
        if (read.reason == Read::Reason::none || StateFileFormat::reasonText(read.reason).isEmpty())
            __builtin_trap();
        return 0;
    }
    if (read.document.isEmpty())
        __builtin_trap();
    return 0;
}
