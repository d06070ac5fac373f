// Feeds arbitrary datagrams to the OSC decoder and the meter blob decoder:
// they must reject or accept, never crash; an accepted message re-encodes.
#include "osc/OSC.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* p = reinterpret_cast<const char*>(data);
    if (auto m = OSC::decode(p, qsizetype(size))) {
        const QByteArray again = OSC::encode(m->address, m->args);
        auto m2 = OSC::decode(again);
        if (!m2 || m2->args.size() != m->args.size())
            __builtin_trap();
        for (const auto& a : m->args)
            if (a.isBlob())
                (void)OSC::meterDB(a.blob());
    }
    if (auto levels = OSC::meterDB(p, qsizetype(size))) {
        const QByteArray blob = OSC::meterBlob(*levels);
        auto back = OSC::meterDB(blob);
        if (!back || *back != *levels)
            __builtin_trap();
    }
    return 0;
}
