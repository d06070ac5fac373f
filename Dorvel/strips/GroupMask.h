#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class MixerModel;

// Group memberships of a strip ("/grp/mute", "/grp/dca"): an integer whose
// bit i stands for group i + 1. Only 64 groups can be named; bit positions
// from 64 on (and negative ones) are never set.
namespace GroupMask {

// The bit of group index i (0-based); 0 outside 0…63.
uint64_t bit(int i);
bool has(uint64_t mask, int i);
// The cell's integer view as a mask, 0 without a value or integer view
// (an observed read).
uint64_t read(MixerModel& model, const QString& address);
// The group numbers (1-based) of the first `count` groups present in the mask.
std::vector<int> members(uint64_t mask, int count);
// The mask with group index i flipped, written as the console's 32-bit
// integer through the application-write path. False when the model
// refused it or the result does not fit.
bool writeFlipped(MixerModel& model, const QString& address, uint64_t mask, int i);

} // namespace GroupMask
