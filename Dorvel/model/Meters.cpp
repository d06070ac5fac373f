/*
 * Answers level queries from stored meter frames, using the active profile to turn a strip into an
 * index. A missing index or a frame too short for it gives silence or no value. Clearing and
 * expiring frames push the store to its listener, while adopting a profile does not.
 */
#include "model/Meters.h"

Meters::Meters()
{
    resetLevels();
}

void Meters::resetLevels()
{
    // The two sizes must match the test in adoptProfile, or a change of family would keep an array
    // of the wrong length.
    db.assign(profile.isX32() ? 73 : 40, floor);
}

bool Meters::stereo(const MixerProfile& profile, const Strip& strip)
{
    return profile.isX32() ? strip.is(Strip::Kind::lr)
                           : (strip.is(Strip::Kind::fxrtn) || strip.is(Strip::Kind::aux) || strip.is(Strip::Kind::lr));
}

float Meters::raw(const Strip& strip, bool right) const
{
    const std::optional<int> base = profile.meter(strip);
    if (!base || *base < 0)
        return floor;
    size_t index = size_t(*base);
    if (right && stereo(profile, strip))
        ++index;
    return index < db.size() ? db[index] : floor;
}

std::optional<std::pair<float, float>> Meters::fxLevel(int slot, bool out, double now) const
{
    // The negated comparison also rejects a NaN age, which a plain "older than" test would let
    // through.
    if (slot < 1 || slot > profile.fxSlots || !(now - fxAt < staleAfter))
        return std::nullopt;
    // Slots are 14 values apart with the output pair 12 in: slot 2's output gives 14 + 12 = 26, so
    // entries 26 and 27 are read.
    const size_t i = size_t(slot - 1) * 14 + (out ? 12 : 0);
    if (i + 1 >= fx.size())
        return std::nullopt;
    return std::make_pair(fx[i], fx[i + 1]);
}

std::optional<float> Meters::reduction(const Strip& strip, bool gate, double now) const
{
    if (!(now - dynAt < staleAfter) || !profile.has(strip))
        return std::nullopt;
    const std::optional<int> index = profile.dynMeter(strip, gate);
    if (!index || *index < 0 || size_t(*index) >= dyn.size())
        return std::nullopt;
    return dyn[size_t(*index)];
}

void Meters::clear()
{
    resetLevels();
    rta.clear();
    dyn.clear();
    inputs.clear();
    outputs.clear();
    fx.clear();
    automix.clear();
    channel.clear();
    at = rtaAt = dynAt = fxAt = automixAt = channelAt = 0;
    refresh();
}

void Meters::adoptProfile(const MixerProfile& p)
{
    profile = p;
    if (db.size() != size_t(profile.isX32() ? 73 : 40))
        resetLevels();
}

void Meters::expire(double now)
{
    // A stamp of 0 means no frame, so streams already dropped don't trigger another refresh.
    auto stale = [now](double stamp) { return stamp > 0 && now - stamp > staleAfter; };
    bool any = false;
    if (stale(at)) {
        resetLevels();
        inputs.clear();
        outputs.clear();
        at = 0;
        any = true;
    }
    auto drop = [&](std::vector<float>& frame, double& stamp) {
        if (stale(stamp)) {
            frame.clear();
            stamp = 0;
            any = true;
        }
    };
    drop(channel, channelAt);
    drop(rta, rtaAt);
    drop(dyn, dynAt);
    drop(fx, fxAt);
    drop(automix, automixAt);
    if (any)
        refresh();
}

void Meters::refresh() const
{
    if (refreshed)
        refreshed(*this);
}
