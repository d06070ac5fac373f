// Feeds arbitrary bytes to the reader of the account's preset document: a
// document or nothing; a document that was read writes and reads back equal.
#include "presets/AccountPresetDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<AccountPresetDocument> document = AccountPresetDocument::decode(bytes);
    if (!document)
        return 0;
    const auto written = document->encode();
    if (!written) // everything read is finite, so writing cannot fail
        __builtin_trap();
    const std::optional<AccountPresetDocument> back = AccountPresetDocument::decode(written.value());
    if (!back || *back != *document)
        __builtin_trap();
    return 0;
}
