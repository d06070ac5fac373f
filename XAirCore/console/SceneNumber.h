#pragma once

#include <optional>

// The number a person knows a stored scene or snapshot by, and the slot
// the program keeps it under. The program counts slots from 1 on both
// families (the X Air snapshots 1…64 are also the console's numbers); the
// X32 desk, and so the Scenes sheet, the AI tools and the batch card,
// number its scenes from 0 (slot 1 is the desk's scene 00, slot 100 its 99).
namespace SceneNumber {

// The lowest and highest number a person uses.
inline int lowest(bool x32)
{
    return x32 ? 0 : 1;
}
inline int highest(bool x32)
{
    return x32 ? 99 : 64;
}

// The number shown for slot `slot`.
inline int shown(bool x32, int slot)
{
    return x32 ? slot - 1 : slot;
}

// The slot a person's number names; none outside the console's numbers.
inline std::optional<int> slotOf(bool x32, long long number)
{
    if (number < lowest(x32) || number > highest(x32))
        return std::nullopt;
    return int(x32 ? number + 1 : number);
}

} // namespace SceneNumber
