/*
 * Reads, tests and flips single bits of a group membership mask kept in the model as an integer.
 */
#include "strips/GroupMask.h"

#include "model/MixerModel.h"

// Shifting a 64-bit value by a negative count or by 64 and more is undefined, hence the range
// check.
uint64_t GroupMask::bit(int i)
{
    return i >= 0 && i < 64 ? uint64_t(1) << i : 0;
}

bool GroupMask::has(uint64_t mask, int i)
{
    return (mask & bit(i)) != 0;
}

uint64_t GroupMask::read(MixerModel& model, const QString& address)
{
    const ParamBox::Value& v = model.box(address).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    // A negative console integer keeps its two's-complement bits.
    return n ? uint64_t(*n) : 0;
}

std::vector<int> GroupMask::members(uint64_t mask, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count && i < 64; ++i) {
        if (has(mask, i))
            out.push_back(i + 1);
    }
    return out;
}

bool GroupMask::writeFlipped(MixerModel& model, const QString& address, uint64_t mask, int i)
{
    // XOR changes just this bit: mask 5 (groups 1 and 3) with index 1 becomes 7, and with index 0
    // becomes 4.
    const uint64_t b = bit(i);
    if (!b)
        return false;
    // setInt refuses anything outside the signed 32-bit range.
    return model.setInt(address, int64_t(mask ^ b));
}
