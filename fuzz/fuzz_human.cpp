// Feeds arbitrary addresses and typed texts to the human-unit layer on an
// X Air and an X32 profile: every value is accepted or refused with a
// message, never a crash, and an accepted value is a sane OSC argument.
#include "console/Human.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void checkEncoded(const Human::Encoded& e)
{
    if (e.arg.has_value() == e.error.has_value())
        __builtin_trap();
    // A normalised position is never NaN and never outside 0…1.
    if (e.arg && e.arg->isFloat()) {
        const float x = e.arg->floatValue();
        if (!(x >= 0.0f && x <= 1.0f))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // "<address>\n<text>"; without a line break the whole input is both.
    const char* p = reinterpret_cast<const char*>(data);
    const void* nl = std::memchr(p, '\n', size);
    const size_t split = nl ? size_t(static_cast<const char*>(nl) - p) : size;
    const QString address = QString::fromUtf8(p, qsizetype(split));
    const QString text = nl ? QString::fromUtf8(p + split + 1, qsizetype(size - split - 1)) : address;

    if (const auto n = Human::parseNumber(text, nullptr).number) {
        if (std::isnan(*n) || *n == HUGE_VAL)
            __builtin_trap();
    }
    const int64_t fxValue = size > 0 ? int64_t(data[0]) - 8 : 0;
    const Human::FXTypeLookup lookup = [fxValue](int64_t) { return std::optional<int64_t>(fxValue); };

    for (const MixerProfile* profile : { &MixerProfile::xr18(), &MixerProfile::x32() }) {
        checkEncoded(Human::encode(address, Human::Value(text), lookup, *profile));
        checkEncoded(Human::encode(address, Human::Value(text), {}, *profile));
        if (const auto n = Human::strictNumber(text)) {
            checkEncoded(Human::encode(address, Human::Value(*n), lookup, *profile));
            (void)Human::describe(address, OSC::Arg::f(float(*n)), lookup, *profile);
            if (std::isfinite(*n))
                (void)Human::describe(address, OSC::Arg::i(int32_t(std::fmod(*n, 2147483647.0))), lookup,
                                      *profile);
        }
        // A typed text gives a position on the control's travel or a
        // reason, never both.
        const Human::Typed t = Human::typed(address, text, *profile);
        if (t.position && t.error)
            __builtin_trap();
        if (t.position && !(*t.position >= 0 && *t.position <= 1))
            __builtin_trap();
        (void)Human::describe(address, OSC::Arg::s(text), lookup, *profile);
    }
    return 0;
}
