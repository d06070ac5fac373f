#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The latest meter frames by stream. Not observed: live meter views get the
// store pushed to them (`refreshed`) at the meter rate instead.
class Meters {
public:
    static constexpr float floor = -128.0f;

    Meters();

    MixerProfile profile = MixerProfile::xr18();
    std::vector<float> db;
    double at = 0;
    std::vector<float> rta;
    double rtaAt = 0;
    std::vector<float> dyn;
    double dynAt = 0;
    std::vector<float> inputs;
    std::vector<float> channel;
    double channelAt = 0;
    std::optional<int> channelStrip;
    double channelIgnoreUntil = 0;
    std::vector<float> outputs;
    std::vector<float> fx;
    double fxAt = 0;
    std::vector<float> automix;
    double automixAt = 0;

    // Pushes the store to the live meter views (set by the model).
    std::function<void(const Meters&)> refreshed;

    float raw(const Strip& strip, bool right) const;
    // Whether the console meters the strip in stereo (two bars): on the X32
    // family only Main LR; on X Air also the FX returns and the aux strip.
    static bool stereo(const MixerProfile& profile, const Strip& strip);
    std::optional<std::pair<float, float>> fxLevel(int slot, bool out, double now) const;
    std::optional<float> reduction(const Strip& strip, bool gate, double now) const;
    void clear();
    // Takes the console's profile; a level array of the other family's size is reset to silence.
    void adoptProfile(const MixerProfile& profile);
    void expire(double now);
    void refresh() const;

    // Age after which a stream counts as stopped.
    static constexpr double staleAfter = 1.5;

private:
    void resetLevels();
};
