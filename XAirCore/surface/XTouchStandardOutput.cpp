// Standard-mode output: motor faders, encoder rings and button LEDs follow
// the console through the layout in force, sent only on change.
#include "surface/XTouchSurface.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int faderCC = 1;      // controllers 1-9
constexpr int ringModeCC = 10;  // controllers 10-25
constexpr int ringLevelCC = 26; // controllers 26-41
constexpr int ledKey = 128;     // cache keys 128-166 for the button LEDs

// A missing address, an unknown value and a value that is not a float all come back as none, so
// callers have one absent case to handle.
std::optional<double> floatAt(const SurfaceHost& h, const std::optional<QString>& address)
{
    const auto v = address ? h.value(*address) : std::nullopt;
    const auto x = v ? v->asFloat() : std::nullopt;
    return x ? std::optional<double>(*x) : std::nullopt;
}

} // namespace

// Appends a message only when the value differs from the last one recorded for this key. The cache
// is updated here, before anything is sent, so a caller that drops the returned bytes must call
// resendAll to get them again. Key 130 becomes a note-on for note 2, while key 26 stays controller
// 26.
void XTouchSurface::emitStandard(MIDIBytes& out, int key, int value)
{
    const auto it = standardSent_.find(key);
    if (it != standardSent_.end() && it->second == value)
        return;
    standardSent_[key] = value;
    const auto ch = uint8_t(midiChannel_ & 0x0F);
    if (key >= ledKey)
        out.insert(out.end(), {uint8_t(0x90 | ch), uint8_t((key - ledKey) & 0x7F), uint8_t(value & 0x7F)});
    else
        out.insert(out.end(), {uint8_t(0xB0 | ch), uint8_t(key & 0x7F), uint8_t(value & 0x7F)});
}

MIDIBytes XTouchSurface::standardDarkness()
{
    MIDIBytes out;
    const auto off = [&](int key) {
        // Erasing the entry first makes the zero go out even when the cache already holds 0.
        standardSent_.erase(key);
        emitStandard(out, key, 0);
    };
    // A ring level of 0 lights no LED of the ring.
    for (int k = 0; k < XTouchLayout::knobCount; ++k)
        off(ringLevelCC + k);
    for (int b = 0; b < XTouchLayout::buttonCount; ++b)
        off(ledKey + b);
    return out;
}

MIDIBytes XTouchSurface::standardOutput(double now)
{
    refreshStandardContext();
    const SurfaceHost* h = host();
    if (!h)
        return {};
    releaseFeedbackPending_ = false;
    MIDIBytes out;

    for (int i = 0; i <= 8; ++i) {
        // A touched fader, or one still in its hold time, is skipped with its cache entry
        // unchanged, so the first pass afterwards compares against the last level actually
        // emitted.
        if (touched_[size_t(i)] || holdUntil_[size_t(i)] > now)
            continue;
        const auto x = floatAt(*h, faderAddress(i));
        // 0.5 gives 63.5, which rounds to 64. A fader without a readable value goes to 0.
        const int level = x && *x > 0 ? int(std::round(std::min(*x, 1.0) * 127)) : 0;
        emitStandard(out, faderCC + i, level);
    }

    const XTouchLayer* layer = currentLayer();
    if (!layer)
        return out;
    for (int k = 0; k < std::min<qsizetype>(layer->knobs.size(), XTouchLayout::knobCount); ++k) {
        const XTouchBinding& turn = layer->knobs[k].turn;
        emitStandard(out, ringModeCC + k, turn.action == XTouchAction::pan ? 1 : 2);
        const auto x = floatAt(*h, bindingAddress(turn));
        // No value gives 0 and a dark ring, while a value of zero gives 1 so that it still shows.
        // Above that, 0.5 gives 7 and 1.0 gives 13.
        const int level = !x ? 0 : *x <= 0 ? 1 : 1 + int(std::round(std::min(*x, 1.0) * 12));
        emitStandard(out, ringLevelCC + k, level);
    }

    for (int b = 0; b < std::min<qsizetype>(layer->buttons.size(), XTouchLayout::buttonCount); ++b) {
        const XTouchBinding& binding = layer->buttons[b];
        int lit = 0;
        if (binding.action == XTouchAction::select) {
            const auto strip = bindingStrip(binding);
            lit = strip && *strip == h->surfaceSelected() ? 1 : 0;
        } else if (binding.action == XTouchAction::mute || binding.action == XTouchAction::solo) {
            const auto address = bindingAddress(binding);
            const auto v = address ? h->value(*address) : std::nullopt;
            const auto n = v ? v->asInt() : std::nullopt;
            if (n)
                lit = (binding.action == XTouchAction::mute) == (*n == 0) ? 1 : 0;
        }
        // Other actions and unreadable values arrive here as 0, which puts out a light left over
        // from an earlier binding.
        emitStandard(out, ledKey + b, lit);
    }
    return out;
}
